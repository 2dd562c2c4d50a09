#ifndef TAGCHANNELITEMMODEL_H
#define TAGCHANNELITEMMODEL_H

#include <QIcon>
#include <QObject>
#include <QStandardItemModel>
#include <QVariant>

#include "definitions.h"

// The channels with their tags, all tags, the alarms by class, one user's
// alarms and recent log rows, as item models of display texts. Rows are found
// by the id text in column 0.
class TagChannelItemModel : public QObject
{
    Q_OBJECT
public:
    explicit TagChannelItemModel(QObject *parent = nullptr);
    ~TagChannelItemModel() override;

    QStandardItemModel *getChModel() const { return chModel; }
    QStandardItemModel *getTagModel() const { return tagModel; }
    QStandardItemModel *getAlarmModel() const { return alarmModel; }
    QStandardItemModel *getAlarmLogModel() const { return alarmLogModel; }
    QStandardItemModel *getTagLogModel() const { return tagLogModel; }
    QStandardItemModel *getAlarmsOfUserModel() const { return alarmsOfUserModel; }

    void addChannel(pKanalDef_t ch);
    void addTag(pEtiketDef_t &tag);
    void addToTagModel(const pEtiketDef_t &tag);
    void addAlarm(pAlarmItem_t alarm, bool userTree);
    QStandardItem *addAlarmClass(QString className, bool userTree);
    void addUserAlarm(int alarmId);
    void addAlarmLog(AlarmLog alog);
    void addTagLog(TagLog tlog);

    void removeChannel(int id);
    void removeTag(int id);
    void removeFromTagModel(int id);
    void removeAlarm(int id);
    void removeFromAlarmModel(int id);
    void removeAlarmClass(QString className);
    void removeUserAlarm(int id);

    void updateTagData(int tagId, int column, QVariant value);

    void clear();
    void clearTags();
    void clearChannels();
    void clearAlarms();
    void clearTagLogs();
    void clearAlarmLogs();
    void clearAlarmsOfUser();

    QStandardItem *getChannelModelItem(int channelId, int column) const;
    QStandardItem *getChannelModelItemTag(int tagId, int column) const;
    QStandardItem *getTagModelItem(int tagId, int column) const;
    QStandardItem *getAlarmModelItem(int alarmId, int column) const;
    QStandardItem *getClassModelItemAlarm(int alarmId, int column) const;
    int getTagIndexWithID(int tagId) const;
    int getTagIDWithIndex(int row) const;
    int getTagIDWithName(QString name) const;
    int getChannelIDWithName(QString name) const;
    QString getTagNameWithID(int tagId) const;
    QString getChannelNameWithID(int channelId) const;
    QString getAlarmNameWithId(int alarmId) const;
    QString getAlarmDescWithId(int alarmId) const;
    int getAlarmIDWithName(QString name) const;

    // How often a bulk load let the GUI thread breathe (every 500 flat tag rows).
    int eventPauses() const { return m_eventPauses; }

private:
    QList<QStandardItem *> tagRowItems(const pEtiketDef_t &tag, bool underChannel) const;
    QList<QStandardItem *> alarmRowItems(const pAlarmItem_t &alarm) const;
    static QStandardItem *childOfTree(const QStandardItemModel *model, int id, int column);
    static QStandardItem *topLevelItem(const QStandardItemModel *model, int id, int column);
    QIcon icon(int which) const;

    QStandardItemModel *chModel;
    QStandardItemModel *tagModel;
    QStandardItemModel *alarmModel;
    QStandardItemModel *alarmLogModel;
    QStandardItemModel *tagLogModel;
    QStandardItemModel *alarmsOfUserModel;

    QList<QIcon> m_icons; // loaded once: a bulk load would otherwise read the images per row
    int m_eventPauses = 0;
    mutable int m_channelHint = -1; // row of the last channel found; tags of one channel come together
};

#endif
