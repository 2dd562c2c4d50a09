#ifndef PLANTSERVER_TAGVIEWMODEL_H
#define PLANTSERVER_TAGVIEWMODEL_H

#include "definitions.h"

#include <QList>
#include <QObject>
#include <QVariant>
#include <QVector>

class QStandardItem;
class QStandardItemModel;

namespace plantserver {

// The tag monitor's item model: one row per tag of the running plant, in
// tag-list order (the refresh cycle writes row i for tag i), with the
// station from the tag's channel.
class TagViewModel : public QObject
{
    Q_OBJECT
public:
    enum Column {
        ColStation = 0,
        ColChannel,
        ColKeywords,
        ColTagId,
        ColTagName,
        ColDevice,
        ColRegister,
        ColTime,
        ColCounter,
        ColValue,
        ColumnCount
    };

    explicit TagViewModel(QObject *parent = nullptr);
    ~TagViewModel() override;

    QStandardItemModel *model() const { return tagModel; }

    void setChannelList(const QList<pKanalDef_t> &channelList);
    // The last channel of that name, or a default record (Station " ").
    pKanalDef_t getChannel(const QString &chName) const;
    void addTag(pEtiketDef_t tag);

    int getTagIndexWithID(int tagID) const;
    int getTagIDWithIndex(int index) const;
    int getTagIDWithName(const QString &tagName) const;
    QString getTagNameWithID(int tagID) const;
    QStandardItem *getModelItemTag(int tagId, int index) const;
    void updateTagData(int id, int index, const QVariant &val);

    // The refresh pass writes the live cells (time, counter, value) of many
    // rows a second: each row is written without a signal, and flushLiveCells
    // announces all rows written since the last flush as one change.
    void setLiveCells(int row, const QString &time, quint32 readTime, quint32 rxCount, const QString &value,
                      double number);
    void flushLiveCells();
    // The row's sort key in a live column: the read time, the counter and the
    // value as numbers, so a sorted view orders them as numbers and times and
    // sorts 64,000 rows without reading a cell. False for other columns.
    bool liveSortKey(int row, int column, double *key) const;
    static bool isLiveColumn(int column) { return column == ColTime || column == ColCounter || column == ColValue; }
    void removeTag(int tagID);
    void removeFromTagModel(int tagID);
    // Empties the model entirely: rows, columns and header labels.
    void clear();
    void clearTags();

private:
    int firstRowWithId(const QString &idText) const;
    void labelColumns();

    struct LiveKeys
    {
        double time = 0;
        double counter = 0;
        double value = 0;
    };

    QStandardItemModel *tagModel;
    QList<pKanalDef_t> m_channelList;
    QVector<LiveKeys> m_liveKeys; // by row, kept beside the model's rows
    int m_dirtyFirst = -1;        // rows written since the last flush
    int m_dirtyLast = -1;
};

} // namespace plantserver

#endif
