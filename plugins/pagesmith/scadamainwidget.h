#ifndef SCADAMAINWIDGET_H
#define SCADAMAINWIDGET_H

#include "datacontainers.h"
#include "mainwidgetdata.h"
#include "outputwindow.h"

#include <QList>
#include <QPointF>
#include <QWidget>

#include <memory>

class PageSmith;
class QAction;
class QButtonGroup;
class QFontComboBox;
class QGraphicsItem;
class QMenu;
class QSpinBox;
class QToolBar;
class QToolButton;
class QTreeWidgetItem;
class QUndoStack;
class ScaFileData;
class ScadaFile;
class ScadaToolBar;
class TagChannelItemModel;
class Ui_ScadaMainWidget;
class QCheckBox;
class QLabel;
class QLineEdit;
class QTextEdit;
class CustomComboBox;
class Highlighter;
class ImageChooser;
class MRichTextEdit;
class PageOrderDisplay;
class PageOrderEditor;
class PageSelectComboBox;
class StyleChooser;
class TagSelectBox;
class UserRightsWidget;
class ValueLimiter;
class WeblinkSelection;

namespace Core {
class IContext;
}

namespace pagesmith {
class RootItem;
class DbQueryTextItem;
class RealTimeChartItem;
class ScadaItemGroup;
class ScadaScene;
class ScheduleItem;
class TableItem;
class ScadaView;
class ScadaObject;
class ScrollText;
class TextItem;
} // namespace pagesmith

// The editing surface of one open page: scene and view, the two tool bars,
// the item and scene menus, the property panels and the actions the host
// binds to its Undo, Redo, Select All, Print Preview, Copy, Paste, Cut and
// Delete commands. Changes to the page are reported by modified() alone.
class ScadaMainWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ScadaMainWidget(QWidget *parent = nullptr);
    ~ScadaMainWidget() override;

    void setFile(ScadaFile *file);
    ScadaFile *file() const { return m_file; }
    void setLoadFileName(const QString &) {}
    QString getLoadFileName() const { return QString(); }
    // Parses the page text and hands the record to the document.
    bool loadFile(const QByteArray &content);
    // Why the last load from bytes failed (where the XML breaks); empty after a success.
    QString loadError() const { return m_loadError; }
    bool loadFile(ScaFileData *record);
    bool saveFile(const QString &fileName);

    // Page loading, saving and item insertion (undoable).
    bool createSceneElements(ScaFileData *record, MainWidgetData *data);
    pagesmith::ScadaObject *createScadaObject(ScadaObjectLoadData_t *record, pagesmith::ScadaScene *scene,
                                              QUndoStack *stack);
    pagesmith::TextItem *createTextItem(TextItemLoadData_t *record, pagesmith::ScadaScene *scene, QUndoStack *stack);
    pagesmith::ScheduleItem *createScheduleItem(ScheduleItemLoadData_t *record, pagesmith::ScadaScene *scene,
                                                QUndoStack *stack);
    pagesmith::RealTimeChartItem *createRTChartItem(RealTimeChartItemLoadData_t *record,
                                                    pagesmith::ScadaScene *scene, QUndoStack *stack);
    pagesmith::DbQueryTextItem *createDbqTextItem(DbQueryTextItemLoadData_t *record, pagesmith::ScadaScene *scene,
                                                  QUndoStack *stack);
    pagesmith::TableItem *createTableItem(TableItemLoadData_t *record, pagesmith::ScadaScene *scene,
                                          QUndoStack *stack);
    // Puts a loaded item into the group its record names.
    void itemGroupAppend(QGraphicsItem *item);
    // The page goes: its commands first, then its items (on the page and
    // off it), then the page's hold on its records. Safe to call twice.
    void closePage();
    // A new tag model for the widget and its tag pickers; the selection goes.
    void updateTgchData(TagChannelItemModel *model);
    TagChannelItemModel *getTgchModel() const { return m_tgchModel; }
    QList<pagesmith::ScadaObject *> *getObjList() { return &objList; }
    pagesmith::ScadaScene *scene() const { return mainWidgetData->scene; }
    pagesmith::ScadaView *view() const { return mainWidgetData->view; }
    MainWidgetData *widgetData() const { return mainWidgetData.get(); }
    QMenu *getItemMenu() const { return itemMenu; }

    // Rebuilds Undo and Redo for the document's stack; each load runs it.
    void createActions();
    // Binds the actions to the host's commands in the page editor's context.
    void registerActions();

    // The property panel and the text tools (filled by their own work).
    void updatePropertyTable(pagesmith::RootItem *item);
    void disablePropertyTable(bool disable, ScadaItemType type);
    void updatePageWidgets();
    void updateFontBox();
    // The object panel shows the one selected item of a property kind and is
    // bound to nothing otherwise; the font pane follows the selected notes.
    void followSelection();

    // How often the host's switches and the panel calls reached this page (tests).
    int dockUpdates() const { return m_dockUpdates; }
    int actionUpdates() const { return m_actionUpdates; }
    TagChannelItemModel *tgchModel() const { return m_tgchModel; }
    int propertyTableUpdates() const { return m_propertyTableUpdates; }
    pagesmith::RootItem *lastPropertyItem() const { return m_lastPropertyItem; }
    int propertyTableDisables() const { return m_propertyTableDisables; }
    int fontBoxUpdates() const { return m_fontBoxUpdates; }
    // The item the object panel edits, or null.
    pagesmith::RootItem *shownItem() const { return currentItem; }

    PageSmith *parentEditor = nullptr;

    // Property panel, text tools and page-wide tag maintenance.
    QList<pagesmith::TextItem *> selectedTexts();
    void replaceTags(const QString &from, const QString &to);
    int getReplacedTagID(int &tagId, const QString &from, const QString &to);
    bool clearIfTagNotExists(int &tagId);
    // The object's 18 tag fields in box order (image ... cusProp7, eventTarget).
    static QList<int *> tagFields(ScadaObjectLoadData_t *record);
    static constexpr int TagBoxCount = 18;

signals:
    void modified();

public slots:
    // Item insertion: each is one undo step.
    pagesmith::ScadaObject *itemInserted(const QString &itemType, const QPointF &pos, bool pasted = false);
    pagesmith::TextItem *textInserted(const QPointF &pos, const QString &text, bool pasted = false);
    pagesmith::ScheduleItem *schedularInserted(const QPointF &pos, bool pasted = false);
    pagesmith::RealTimeChartItem *rtchartInserted(const QPointF &pos, bool pasted = false);
    pagesmith::DbQueryTextItem *dbqTextInserted(const QPointF &pos, bool pasted = false);
    pagesmith::TableItem *tableInserted(const QPointF &pos, bool pasted = false);
    pagesmith::TextItem *textInserted(pagesmith::TextItem *source, bool pasted = false);
    pagesmith::ScheduleItem *schedularInserted(pagesmith::ScheduleItem *source, bool pasted = false);
    pagesmith::RealTimeChartItem *rtchartInserted(pagesmith::RealTimeChartItem *source, bool pasted = false);
    pagesmith::DbQueryTextItem *dbqTextInserted(pagesmith::DbQueryTextItem *source, bool pasted = false);
    pagesmith::TableItem *tableInserted(pagesmith::TableItem *source, bool pasted = false);
    // Repaints the page and every item on it.
    void updateAllBlocks();

    // Shows the page's place in the project's page order.
    void pageOrderUpdated();
    void updateDockWindows();
    void updateActions();
    void pointerGroupClicked(int id);
    void treeWidgetClicked(QTreeWidgetItem *item, int col);
    void onCopyItems();
    void selectAll();

    // Property panel, text tools and page-wide tag maintenance.
    void onCheckBoxChanged(bool checked);
    void onComboValueChanged(int index);
    void onTagboxValueChanged(int index);
    void onRightsUpdated(qint64 rights, qint64 rights2);
    void onPagePropComboValueChanged(const QString &text);
    void onTextChanged(const QString &text);
    void onSpinValueChanged(int value);
    void onGoPageChanged(int value);
    void onPagePropTextChanged(const QString &text);
    void onTypeEventNameChanged(int index);
    void onActionEventNameChanged(int index);
    void onObjectTypeChanged(int index);
    void onMacroTextChanged();
    void onWeblinkTextChanged(const QString &text);
    void onWeblinkClicked(bool state);
    void onLimitsClicked(bool state);
    void onLimitHighChanged(float value);
    void onLimitLowChanged(float value);
    void onTooltipTextChanged();
    void onfontComboBox_currentFontChanged(const QFont &font);
    void oncomboBox_fontSize_currentValueChanged(int value);
    void ontoolButton_bold_clicked(bool checked);
    void ontoolButton_underlined_clicked(bool checked);
    void ontoolButton_italic_clicked(bool checked);
    void ontoolButton_fontColor_clicked();
    void ontoolButton_bgColor_clicked();
    void ontoolButton_aleft_clicked(bool checked);
    void ontoolButton_aright_clicked(bool checked);
    void ontoolButton_acenter_clicked(bool checked);
    void on_actionReplaceTags_triggered();
    void clearBrokenTags();

private:
    void createView();
    QToolBar *createToolBar();
    ScadaToolBar *createEditorToolBar();
    void createMenus();
    bool showRecord(ScaFileData *record, bool fromProject);
    // Selection changes and undo steps refill the panels once control
    // returns to the event loop: a paste or an undo step places its items
    // after the selection has changed.
    void scheduleFollowSelection();

    // Page loading and insertion.
    void connectInsertion();
    void storeGroupPlacement();
    template<typename Command>
    auto pushInsertion(Command *command, bool pasted, bool toMoveMode);
    void finishInsertion(QGraphicsItem *item, bool pasted, bool toMoveMode);
    void finishCopy(QGraphicsItem *item, bool pasted);
    // The record whose items the scene shows, until closePage().
    ScaFileData *m_shownRecord = nullptr;
    QString m_loadError;

    std::unique_ptr<Ui_ScadaMainWidget> ui;
    QList<pagesmith::ScadaObject *> objList;
    OutputWindow outputWindow;
    QList<pagesmith::ScadaItemGroup *> groupList;
    QList<quint64> groupIdList;
    bool isUpdating = false;
    QList<pagesmith::TextItem *> selectedTextList;
    pagesmith::ScadaObject *currentObject = nullptr;
    std::unique_ptr<MainWidgetData> mainWidgetData;
    QMenu *sceneMenu = nullptr;
    QMenu *itemMenu = nullptr;
    pagesmith::ScrollText *scrollText = nullptr;
    QToolBar *mainToolBar = nullptr;
    QToolButton *moveModeButton = nullptr;
    QToolButton *addModeButton = nullptr;
    QToolButton *addTextButton = nullptr;
    QToolButton *addSchedulerButton = nullptr;
    QToolButton *addRTChartButton = nullptr;
    QToolButton *addDbQueryTextButton = nullptr;
    QToolButton *addTableButton = nullptr;
    QToolButton *replaceTagsButton = nullptr;
    QToolButton *clearBrokenTagsButton = nullptr;
    QButtonGroup *modeButtonGroup = nullptr;
    ScadaToolBar *editorToolBar = nullptr;
    QFontComboBox *fontCombo = nullptr;
    QSpinBox *fontSizeSpin = nullptr;
    QToolButton *fontColorButton = nullptr;
    QToolButton *boldButton = nullptr;
    QToolButton *italicButton = nullptr;
    QToolButton *underlineButton = nullptr;
    QToolButton *bgColorButton = nullptr;
    QToolButton *alignLeftButton = nullptr;
    QToolButton *alignCenterButton = nullptr;
    QToolButton *alignRightButton = nullptr;
    QAction *undoAction = nullptr;
    QAction *redoAction = nullptr;
    // One per widget, made once and removed by the destructor.
    Core::IContext *context = nullptr;
    ScadaFile *m_file = nullptr;
    TagChannelItemModel *m_tgchModel = nullptr;
    bool m_followPending = false;
    pagesmith::RootItem *currentItem = nullptr;
    pagesmith::TextItem *currentTextItem = nullptr;

    // Property panel, text tools and page-wide tag maintenance.
    void createPropertyControls();
    void placePropertyControls();
    void connectTextTools();
    void switchObjectControls(bool disable, ScadaItemType type);
    void applyPageRect();
    void setPageSizeRowsEnabled(bool enabled);
    void setDialogRowsEnabled(bool dialog);
    template<typename Change>
    void formatTexts(Change change);
    // A handler's write into the shown object's record, then modified().
    template<typename Write>
    void writeObject(Write write, bool repaintScene = false);
    QLineEdit *pageNameEdit = nullptr;
    QLineEdit *pageIdEdit = nullptr;
    QCheckBox *customSizeCheck = nullptr;
    CustomComboBox *scaleCombo = nullptr;
    QCheckBox *scrollTextCheck = nullptr;
    QSpinBox *pageWidthSpin = nullptr;
    QSpinBox *pageHeightSpin = nullptr;
    CustomComboBox *pageTypeCombo = nullptr;
    ImageChooser *bgImageChooser = nullptr;
    ImageChooser *pageIconChooser = nullptr;
    PageOrderEditor *pageOrderEditor = nullptr;
    PageOrderDisplay *pageOrderDisplay = nullptr;
    UserRightsWidget *userRightsWidget = nullptr;
    WeblinkSelection *weblinkSelection = nullptr;
    QLineEdit *objectNameEdit = nullptr;
    QLineEdit *objectTypeEdit = nullptr;
    QSpinBox *xSpin = nullptr;
    QSpinBox *ySpin = nullptr;
    QSpinBox *widthSpin = nullptr;
    QSpinBox *heightSpin = nullptr;
    QSpinBox *rotationSpin = nullptr;
    QSpinBox *labelOffsetXSpin = nullptr;
    QSpinBox *labelOffsetYSpin = nullptr;
    QLineEdit *labelTextEdit = nullptr;
    StyleChooser *labelStyleChooser = nullptr;
    PageSelectComboBox *goPageCombo = nullptr;
    QSpinBox *textWidthSpin = nullptr;
    QList<TagSelectBox *> tagBoxes;
    CustomComboBox *eventTypeCombo = nullptr;
    MRichTextEdit *tooltipEdit = nullptr;
    QTextEdit *macroEdit = nullptr;
    ValueLimiter *valueLimiter = nullptr;
    Highlighter *macroHighlighter = nullptr;
    QList<QLabel *> imageLabels;
    CustomComboBox *eventActionCombo = nullptr;

    int m_dockUpdates = 0;
    int m_actionUpdates = 0;
    int m_propertyTableUpdates = 0;
    pagesmith::RootItem *m_lastPropertyItem = nullptr;
    int m_propertyTableDisables = 0;
    int m_fontBoxUpdates = 0;

    // Arranging, clipboard and move recording.
public:
    // Order a list in place by ascending x or y of pos(); equal keys keep their order.
    static void sortX(QList<QGraphicsItem *> *list);
    static void sortY(QList<QGraphicsItem *> *list);
public slots:
    // Copies of a component object and of a group, each one undo step.
    pagesmith::ScadaObject *itemInserted(pagesmith::ScadaObject *source, bool pasted);
    pagesmith::ScadaItemGroup *groupInserted(pagesmith::ScadaItemGroup *source);
    void onCutItems();
    void onPasteItems();
    void on_deleteAction_triggered();
    void deleteSingleItem(QGraphicsItem *item);
    void itemMoved(const QList<QGraphicsItem *> &items, const QList<QPointF> &oldPositions);
    void on_actionGroupItems_triggered();
    void on_actionUngroupItems_triggered();
    void on_actionAlignVertical_triggered();
    void on_actionAlignHorizontal_triggered();
    void on_action_SendBack_triggered();
    void on_action_BringFront_triggered();
    void on_actionFlip_Horizontal_triggered();
    void on_actionFlip_Vertical_triggered();
    void on_actionRotate_90_triggered();
    void on_actionRotate_cc90_triggered();
private:
    void connectArranging();
    void alignSelection(Qt::Orientation axis);
    void stackSelection(bool toFront);
    void turnSelection(bool flip, bool horizontalOrClockwise);
};

#endif
