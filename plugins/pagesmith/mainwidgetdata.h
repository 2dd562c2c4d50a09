#ifndef MAINWIDGETDATA_H
#define MAINWIDGETDATA_H

class ObjectPropTable;
class PagePropTable;
class QUndoStack;

namespace pagesmith {
class ScadaScene;
class ScadaView;
} // namespace pagesmith

// What one page editing widget hands its document operations: its scene,
// view, the document's undo stack and the two property panels. The widget
// owns the record; the pointers are the widget's children or the document's.
struct MainWidgetData
{
    pagesmith::ScadaScene *scene = nullptr;
    pagesmith::ScadaView *view = nullptr;
    QUndoStack *undoStack = nullptr;
    ObjectPropTable *objPropTable = nullptr;
    PagePropTable *pagePropTable = nullptr;
};

#endif
