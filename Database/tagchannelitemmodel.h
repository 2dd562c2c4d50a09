#ifndef TAGCHANNELITEMMODEL_H
#define TAGCHANNELITEMMODEL_H

#include <QHash>
#include <QIcon>
#include <QObject>
#include <QPair>
#include <QStandardItemModel>
#include <QVariant>

#include "definitions.h"

// The channels with their tags, all tags, the alarms by class, one user's
// alarms and recent log rows, as item models of display texts. Rows are found
// by the id text in column 0, through an index that follows the models.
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
    // Where rows stand, for the look-ups: the first row in row order for each
    // key, as a scan would find it. Extended in place when rows are appended;
    // any other change to the model (a removal, an insert before the end, an
    // edited id or name cell, a reset or sort) lets it be rebuilt on next use.
    struct RowIndex
    {
        bool valid = false;
        QHash<int, int> byId;         // top level: column-0 text as a number
        QHash<QString, int> byIdText; // top level: column-0 text as it stands
        QHash<QString, int> byName;   // top level: column-1 text
    };
    struct ChildIndex
    {
        bool valid = false;
        QHash<int, QPair<int, int>> byId;       // children: (top row, child row) by column-0 value as a number
        QHash<QString, QPair<int, int>> byName; // children: by column-1 text
    };

    static QVector<QString> tagTexts(const pEtiketDef_t &tag);
    QList<QStandardItem *> tagRowItems(const QVector<QString> &texts, const pEtiketDef_t &tag,
                                       bool underChannel) const;
    void appendFlatTag(const QVector<QString> &texts, const pEtiketDef_t &tag);
    QList<QStandardItem *> alarmRowItems(const pAlarmItem_t &alarm) const;
    QIcon icon(int which) const;
    void follow(QStandardItemModel *model, RowIndex *top, ChildIndex *children);
    static void indexRows(const QStandardItemModel *model, RowIndex &index, int first, int last);
    static void indexChildren(const QStandardItemModel *model, ChildIndex &index, int topRow, int first, int last);
    static const RowIndex &rows(const QStandardItemModel *model, RowIndex &index);
    static const ChildIndex &children(const QStandardItemModel *model, ChildIndex &index);
    static QStandardItem *childAt(const QStandardItemModel *model, QPair<int, int> at, int column);

    QStandardItemModel *chModel;
    QStandardItemModel *tagModel;
    QStandardItemModel *alarmModel;
    QStandardItemModel *alarmLogModel;
    QStandardItemModel *tagLogModel;
    QStandardItemModel *alarmsOfUserModel;

    QList<QIcon> m_icons; // loaded once: a bulk load would otherwise read the images per row
    int m_eventPauses = 0;

    mutable RowIndex m_channelRows;
    mutable ChildIndex m_channelTags;
    mutable RowIndex m_tagRows;
    mutable ChildIndex m_alarmRows;
    mutable ChildIndex m_userAlarmRows;
};

#endif
