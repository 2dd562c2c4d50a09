#ifndef PAGESMITH_SCADAOBJECT_H
#define PAGESMITH_SCADAOBJECT_H

#include "rootscadaitem.h"

#include "scadacomponentdata.h"

#include <QPixmap>
#include <QPointer>

class QMenu;
class QTextDocument;

namespace pagesmith {

// A component symbol placed on the page: the component's first image turned,
// mirrored and stretched into the item's box, with a preview of its label.
class ScadaObject : public RootScadaItem
{
    Q_OBJECT
public:
    enum { Type = UserType + 5 };
    // Click action that opens the target page.
    static constexpr int GoPageAction = 6;
    // The time a date label is previewed with: 1 January 2015 00:00 UTC.
    static constexpr qint64 LabelPreviewTime = 1420070400;

    // An object for a record of the page document or of an undo command.
    ScadaObject(ScadaScene *scene, ScadaObjectLoadData_t *record);
    // A new object for the component of the uid, with a record of its own.
    ScadaObject(ScadaScene *scene, const QString &componentUid);
    // A copy of the source with a record of its own (pasting a group).
    ScadaObject(ScadaObject *source, ScadaScene *scene);

    int type() const override { return Type; }
    QRectF boundingRect() const override { return RootScadaItem::boundingRect(); }
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    ScadaObjectLoadData_t *bLoadData() const { return m_record.get(); }
    ScadaComponentData *compData() const { return m_compData; }
    int getUID() const { return m_record.get()->uid; }
    int objectType() const { return m_record.get()->type; }
    // The component was found when the object was made.
    bool objectAddSuccesful() const { return m_objectAdded; }
    void updateZValue(int z);

    // The picture drawn: the component's first image, or the not-found one.
    QPixmap pixmap() const { return m_pixmap; }
    QTextDocument *labelDocument() const { return m_labelDoc; }
    // Makes the label document and fills it from the record.
    void initItemLabel();
    // Rebuilds the label document when a label field of the record changed
    // since it was last built; call it after writing those fields.
    void updateItemLabel();
    // The text the label preview shows for a label format.
    static QString labelPreviewText(const QString &labelText);

protected:
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event) override;
    void contextMenuEvent(QGraphicsSceneContextMenuEvent *event) override;

private slots:
    void onItemResized(int w, int h);

private:
    struct LabelKey
    {
        int tagId = -1;
        int lofx = 0;
        int lofy = 0;
        QString text;
        QString styleSheet;
        bool operator==(const LabelKey &o) const
        {
            return tagId == o.tagId && lofx == o.lofx && lofy == o.lofy && text == o.text && styleSheet == o.styleSheet;
        }
    };

    void init();
    void restorePlacement(int w, int h, const QString &name);
    void loadPicture();
    LabelKey currentLabelKey() const;
    const QPixmap &scaledPixmap(const QSize &size) const;

    ItemRecord<ScadaObjectLoadData_t> m_record;
    // The loader's; it may drop its components while the page is open.
    QPointer<ScadaComponentData> m_compData;
    QPointer<QMenu> m_itemMenu;               // the scene's shared menu
    QPixmap m_pixmap;
    // The picture stretched to the item's size, made again for a new size.
    mutable QPixmap m_scaled;
    QTextDocument *m_labelDoc = nullptr; // child of the item
    // The label fields the document was last built from.
    LabelKey m_labelKey;
    bool m_labelBuilt = false;
    mutable bool m_labelRefreshQueued = false;
    bool m_objectAdded = false;
};

} // namespace pagesmith

#endif
