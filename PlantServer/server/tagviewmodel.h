#ifndef PLANTSERVER_TAGVIEWMODEL_H
#define PLANTSERVER_TAGVIEWMODEL_H

#include "definitions.h"

#include <QList>
#include <QObject>
#include <QVariant>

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
    void removeTag(int tagID);
    void removeFromTagModel(int tagID);
    // Empties the model entirely: rows, columns and header labels.
    void clear();
    void clearTags();

private:
    int firstRowWithId(const QString &idText) const;
    void labelColumns();

    QStandardItemModel *tagModel;
    QList<pKanalDef_t> m_channelList;
};

} // namespace plantserver

#endif
