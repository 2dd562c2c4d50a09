/*
 * Exercises the note-editing parts of the page editor through Qt Test: the tool bar's panes, the
 * tag-prefix replace dialog, the output window, and TextItem notes on a ScadaScene. Each private
 * slot is one test case, and each slot ending in _data feeds QFETCH rows to the slot of the same
 * name. Dialogs and popup menus block in exec, so the tests answer them from inside that nested
 * event loop, through testsupport::ModalAnswerer or the local withPopup poller. A note built from
 * a PageNote writes into the test's own record, so every check reads back what the note stored
 * there.
 */
#include "outputwindow.h"
#include "replacetagsdialog.h"
#include "scadamainwidget.h"
#include "scadascene.h"
#include "scadatoolbar.h"
#include "textitem.h"

#include "modalanswerer.h"
#include "testsupport.h"

#include <QAbstractTextDocumentLayout>
#include <QGraphicsSceneContextMenuEvent>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <QToolButton>
#include <QtTest>

#include <functional>
#include <memory>

using namespace pagesmith;

namespace {

// A note record as the page document holds it; the test owns both records.
struct PageNote
{
    // The record is pointed at root before the sizes are set, so a note built from &record reads
    // the same RootScadaData the test later inspects. The 100 x 50 size is the base that the
    // handleDrag rows add their steps to: a step of 2.9 to the right gives a stored width of 102.
    PageNote()
    {
        record.rootData = &root;
        root.w = 100;
        root.h = 50;
        record.itemText = QStringLiteral("Pump P1 running");
        record.txtColor = QStringLiteral("#000000");
        record.bgColor = QStringLiteral("#ffffff");
        record.family = QStringLiteral("Arial");
        record.txtPixelSize = 14;
        record.textAlign = Qt::AlignLeft;
    }
    // Both records are plain values of this struct, so a TextItem built from &record must not
    // outlive the PageNote it came from.
    TextItemLoadData_t record;
    RootScadaData root;
};

// Searches every QAction child of the note by its visible text and returns the first match, or
// null when no action has that text. The tests use it to fire menu entries without opening any
// menu.
QAction *noteAction(TextItem *note, const QString &text)
{
    for (QAction *action : note->findChildren<QAction *>())
        if (action->text() == text)
            return action;
    return nullptr;
}

// Runs `open` (which blocks in a popup menu's exec) and hands the popup to
// `inMenu`, which must close it.
void withPopup(const std::function<void()> &open, const std::function<void(QMenu *)> &inMenu)
{
    // open() only returns once the popup has closed, so this flag is the one way to tell
    // afterwards whether any menu appeared at all.
    bool seen = false;
    QTimer poll;
    // The timer ticks inside the popup's nested event loop, the only place the menu can be reached
    // while exec is blocking.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            // The poll is stopped before inMenu runs, so a later tick cannot hand the same menu to
            // inMenu a second time.
            poll.stop();
            seen = true;
            inMenu(menu);
            // If inMenu left the menu open, closing it here ends exec and lets open() return
            // instead of hanging the test.
            if (menu->isVisible())
                menu->close();
        }
    });
    // The 10 ms poll starts before open(), because open() does not return until the menu is gone.
    poll.start(10);
    open();
    QVERIFY(seen);
}

// Sends the event directly to item, so no view and no hit test are involved. The item and scene
// positions are kept consistent through mapToScene from the same point (2, 2).
void sendContextMenu(QGraphicsScene &scene, QGraphicsItem *item)
{
    QGraphicsSceneContextMenuEvent event(QEvent::GraphicsSceneContextMenu);
    event.setPos(QPointF(2, 2));
    event.setScenePos(item->mapToScene(QPointF(2, 2)));
    event.setScreenPos(QPoint(100, 100));
    scene.sendEvent(item, &event);
}

// Builds a hover or mouse event at itemPos, plus its scene equivalent, and sends it to item. For
// mouse events the button is always the left one. The held-buttons mask is empty only on a
// release, matching the button state after it goes up.
template<typename Event>
void sendAt(QGraphicsScene &scene, QGraphicsItem *item, QEvent::Type type, const QPointF &itemPos)
{
    Event event(type);
    event.setPos(itemPos);
    event.setScenePos(item->mapToScene(itemPos));
    if constexpr (std::is_same_v<Event, QGraphicsSceneMouseEvent>) {
        event.setButton(Qt::LeftButton);
        event.setButtons(type == QEvent::GraphicsSceneMouseRelease ? Qt::NoButton : Qt::LeftButton);
    }
    scene.sendEvent(item, &event);
}

} // namespace

// QTEST_MAIN runs these slots in declaration order. A slot with a _data partner runs once per row
// of that table.
class tst_EditorNotes : public QObject
{
    Q_OBJECT

private slots:
    void toolBarPanes();
    void replaceDialog_data();
    void replaceDialog();
    void replaceDialogTabOrder();
    void outputWindow();
    void newNote();
    void fonts();
    void alignedNoteKeepsItsLines();
    void handleDrag_data();
    void handleDrag();
    void editingInPlace();
    void contextMenus();
    void deleteConfirmation_data();
    void deleteConfirmation();
};

// Checks the bar's initial tabs and captions. It also checks that a pane gets a layout only with
// its first widget, that font buttons sit edge to edge from x = 0, and that enableFontBar affects
// the font pane alone.
void tst_EditorNotes::toolBarPanes()
{
    ScadaToolBar bar;
    auto *tabs = bar.findChild<QTabWidget *>(QStringLiteral("tabWidget"));
    QVERIFY(tabs);
    QCOMPARE(tabs->count(), 2);
    QCOMPARE(tabs->tabText(0), QStringLiteral("Insert"));
    QCOMPARE(tabs->tabText(1), QStringLiteral("Format"));
    QCOMPARE(tabs->currentIndex(), 0);
    // Maps each label's object name to the caption it must show. The captions are compared
    // character for character, exactly as the form has them.
    const QList<QPair<const char *, const char *>> captions = {
        {"label_2", "Standart"}, {"label", "Font"}, {"label_3", "Align"}};
    for (const auto &c : captions) {
        auto *label = bar.findChild<QLabel *>(QLatin1String(c.first));
        QVERIFY2(label, c.first);
        QCOMPARE(label->text(), QLatin1String(c.second));
    }
    // No pane has a layout yet. The stray step below relies on this to show that the out-of-range
    // calls created nothing.
    for (int pane : {FontPane, AlignPane, StandardPane})
        QVERIFY(!bar.pane(pane)->layout());

    // Values outside the three panes add nothing and make no row anywhere.
    auto *stray = new QToolButton;
    // The button is expected to stay without a parent, so the unique_ptr is what deletes it.
    std::unique_ptr<QWidget> strayOwner(stray);
    // PaneName(0) and PaneName(4) lie outside the three pane values, and the bar must ignore both.
    bar.addWidget(stray, PaneName(0));
    bar.addWidget(stray, PaneName(4));
    QVERIFY(!stray->parentWidget());
    for (int pane : {FontPane, AlignPane, StandardPane})
        QVERIFY(!bar.pane(pane)->layout());

    // The four font buttons are added in this order. The geometry check below expects them laid
    // out left to right in the same order.
    QList<QToolButton *> fontButtons;
    for (const char *text : {"B", "I", "U", "Colour"}) {
        auto *button = new QToolButton;
        button->setText(QLatin1String(text));
        bar.addWidget(button, FontPane);
        fontButtons << button;
    }
    auto *left = new QToolButton;
    bar.addWidget(left, AlignPane);
    auto *insertNote = new QToolButton;
    bar.addWidget(insertNote, StandardPane);

    // The second tab is made current and the window exposed before any geometry is read. This way
    // the buttons compared below have been through a real layout pass.
    tabs->setCurrentIndex(1);
    bar.resize(1091, 79);
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar, testsupport::HangMs));
    // QRect::right() is inclusive, so zero spacing between neighbours means each left edge equals
    // the previous right edge plus 1.
    for (int i = 1; i < fontButtons.size(); ++i) {
        const QRect before = fontButtons.at(i - 1)->geometry();
        QCOMPARE(fontButtons.at(i)->geometry().left(), before.right() + 1);
    }
    QCOMPARE(fontButtons.first()->geometry().left(), 0);

    // Disabling must reach only the buttons added to FontPane. The align and standard buttons stay
    // enabled, and re-enabling restores the font buttons.
    bar.enableFontBar(false);
    for (QToolButton *button : fontButtons)
        QVERIFY(!button->isEnabled());
    QVERIFY(left->isEnabled());
    QVERIFY(insertNote->isEnabled());
    bar.enableFontBar(true);
    QVERIFY(fontButtons.first()->isEnabled());
}

// how picks the interaction and result is the exec return value: 1 for Accepted, 0 for Rejected.
// from and to are what the getters must return afterwards, even when the dialog was cancelled.
void tst_EditorNotes::replaceDialog_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::newRow("start with both empty") << "start" << 1 << "" << "";
    // Typing PLC1, deleting its last character and then typing 2_ leaves PLC2_. The getter must
    // therefore return the line's final text, not the text first typed.
    QTest::newRow("typed, deleted, retyped") << "type" << 1 << "PLC2_" << "RTU_";
    // After Cancel the typed prefixes are still readable through the getters. Only the exec result
    // differs from the typed row.
    QTest::newRow("cancel") << "cancel" << 0 << "PLC2_" << "RTU_";
    QTest::newRow("escape") << "escape" << 0 << "" << "";
    QTest::newRow("close box") << "close" << 0 << "" << "";
}

void tst_EditorNotes::replaceDialog()
{
    QFETCH(QString, how);
    QFETCH(int, result);
    QFETCH(QString, from);
    QFETCH(QString, to);

    ReplaceTagsDialog dialog;
    // The answer runs once the dialog is modal and exec is blocking. It finds the widgets by
    // object name, so renaming them in the form breaks every row.
    testsupport::ModalAnswerer answerer([&](QWidget *modal) {
        auto *fromLine = modal->findChild<QLineEdit *>(QStringLiteral("lineEdit_fromPrefix"));
        auto *toLine = modal->findChild<QLineEdit *>(QStringLiteral("lineEdit_toPrefix"));
        auto *start = modal->findChild<QPushButton *>(QStringLiteral("pushButton_start"));
        auto *cancel = modal->findChild<QPushButton *>(QStringLiteral("pushButton_cancel"));
        QVERIFY(fromLine && toLine && start && cancel);
        // In every row the target line must start empty when the dialog opens.
        QVERIFY(toLine->text().isEmpty());
        if (how == QLatin1String("type") || how == QLatin1String("cancel")) {
            QTest::keyClicks(fromLine, QStringLiteral("PLC1"));
            QTest::keyClick(fromLine, Qt::Key_Backspace);
            QTest::keyClicks(fromLine, QStringLiteral("2_"));
            QTest::keyClicks(toLine, QStringLiteral("RTU_"));
        }
        if (how == QLatin1String("start") || how == QLatin1String("type"))
            QTest::mouseClick(start, Qt::LeftButton);
        else if (how == QLatin1String("cancel"))
            QTest::mouseClick(cancel, Qt::LeftButton);
        else if (how == QLatin1String("escape"))
            QTest::keyClick(modal, Qt::Key_Escape);
        else
            modal->close();
    });
    // answerer.titles records each modal's window title. Exactly one modal, titled Replace Tags,
    // must have been answered.
    QCOMPARE(dialog.exec(), result);
    QCOMPARE(answerer.titles, QStringList{QStringLiteral("Replace Tags")});
    QCOMPARE(dialog.getFromPref(), from);
    QCOMPARE(dialog.getToPref(), to);
    QVERIFY(!dialog.isVisible());
}

// Walks the focus chain from the from-prefix line and skips widgets without Tab focus. The first
// four that remain must be: from line, to line, Start, Cancel.
void tst_EditorNotes::replaceDialogTabOrder()
{
    ReplaceTagsDialog dialog;
    QWidget *w = dialog.findChild<QLineEdit *>(QStringLiteral("lineEdit_fromPrefix"));
    QStringList order;
    // The loop's increment steps past the widget just recorded, so each round starts from the
    // widget after it.
    for (int i = 0; i < 4; ++i, w = w->nextInFocusChain()) {
        while (!(w->focusPolicy() & Qt::TabFocus))
            w = w->nextInFocusChain();
        order << w->objectName();
    }
    QCOMPARE(order, QStringList({"lineEdit_fromPrefix", "lineEdit_toPrefix", "pushButton_start", "pushButton_cancel"}));
}

// Checks that each addOutput adds one plain-text paragraph. Closing through the frame hides the
// window without clearing it, while the close button both hides and clears.
void tst_EditorNotes::outputWindow()
{
    OutputWindow window;
    auto *text = window.findChild<QTextEdit *>(QStringLiteral("textEdit_output"));
    auto *close = window.findChild<QPushButton *>(QStringLiteral("pushButton_close"));
    QVERIFY(text && close);

    // A run: shown, the button hidden, one paragraph a step.
    window.show();
    // The button is hidden while a run adds output. It shows again only through showButton(true)
    // below.
    window.showButton(false);
    QVERIFY(QTest::qWaitForWindowExposed(&window, testsupport::HangMs));
    QVERIFY(!close->isVisible());
    window.addOutput(QStringLiteral("Object12: PLC1_level -> PLC2_level"));
    // The markup must come back literally from toPlainText, so addOutput must not interpret it as
    // HTML.
    window.addOutput(QStringLiteral("<b>Tank</b> & pump"));
    QCOMPARE(text->document()->blockCount(), 2);
    QCOMPARE(text->toPlainText(), QStringLiteral("Object12: PLC1_level -> PLC2_level\n<b>Tank</b> & pump"));

    // The frame's close box only hides; the next run appends below.
    QVERIFY(!window.close());
    QVERIFY(!window.isVisible());
    window.show();
    window.addOutput(QStringLiteral("second run"));
    QCOMPARE(text->document()->blockCount(), 3);
    QCOMPARE(text->document()->lastBlock().text(), QStringLiteral("second run"));

    window.showButton(true);
    QVERIFY(close->isVisible());
    // Unlike the frame's close box, the button empties the document, so the next output is the
    // only line.
    QTest::mouseClick(close, Qt::LeftButton);
    QVERIFY(!window.isVisible());
    QVERIFY(text->toPlainText().isEmpty());
    window.addOutput(QStringLiteral("third run"));
    QCOMPARE(text->toPlainText(), QStringLiteral("third run"));
}

// Checks the defaults of a note made without a record, and that its background paints only after
// drawPaper(true). It also checks that a record with size 0 and an unparsable colour is repaired
// in place.
void tst_EditorNotes::newNote()
{
    ScadaScene scene;
    auto *note = new TextItem(&scene);
    scene.addItem(note);
    const TextItemLoadData_t *r = note->tLoadData();
    QCOMPARE(r->itemText, QStringLiteral("Double click and type your note here.."));
    QCOMPARE(note->toPlainText(), r->itemText);
    QCOMPARE(r->family, QStringLiteral("Arial"));
    QCOMPARE(note->noteFont().family(), QStringLiteral("Arial"));
    QCOMPARE(r->txtPixelSize, 14);
    QCOMPARE(note->noteFont().pixelSize(), 14);
    QCOMPARE(r->txtColor, QStringLiteral("#000000"));
    QCOMPARE(r->bgColor, QStringLiteral("#ffffff"));
    QVERIFY(!r->drawPaper);
    // textAlign is compared as an int, and 1 is the value of Qt::AlignLeft.
    QCOMPARE(int(r->textAlign), 1);
    QCOMPARE(r->svgElement, QStringLiteral("green-notes"));
    QCOMPARE(note->scadaItemW(), 200);
    QCOMPARE(note->scadaItemH(), 50);
    QCOMPARE(note->flags(), QGraphicsItem::GraphicsItemFlags(0x10007));

    // The background is white but drawn only when asked for.
    const QRectF box = note->boundingRect();
    // int() truncation and the -2 keep this pixel inside an image the size of the bounding box.
    const QPoint blank(int(box.right()) - 2, int(box.bottom()) - 2); // below the last glyph
    // Renders just the note's scene rectangle into a transparent image the size of its box. A
    // pixel there is opaque only if the note painted it.
    auto render = [&] {
        QImage image(box.size().toSize(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        scene.render(&painter, QRectF(QPointF(), box.size()), note->sceneBoundingRect());
        return image;
    };
    // Alpha 0 means no background was painted at that point while drawPaper is off.
    QCOMPARE(qAlpha(render().pixel(blank)), 0);
    note->drawPaper(true);
    // After drawPaper(true) the same pixel is opaque white, the #ffffff bgColor of a new note.
    QCOMPARE(render().pixel(blank), qRgb(255, 255, 255));

    // A page record with no size and an unreadable colour.
    PageNote page;
    // A pixel size of 0 cannot be used, so the note's font falls back to 14.
    page.record.txtPixelSize = 0;
    page.record.txtColor = QStringLiteral("not a colour");
    TextItem loaded(&page.record, &scene);
    QCOMPARE(loaded.noteFont().pixelSize(), 14);
    // The unreadable colour is replaced by #000000 in the page record itself, not only inside the
    // note.
    QCOMPARE(page.record.txtColor, QStringLiteral("#000000"));
    // tLoadData returns the very record passed in, which is why the test sees the note's writes.
    QCOMPARE(loaded.tLoadData(), &page.record);
}

// Checks how the record's isBold and txtPixelSize follow font changes. It covers the bold
// threshold, the 2-pixel steps of the Larger and Smaller actions, the bottom end, and explicit and
// point sizes.
void tst_EditorNotes::fonts()
{
    ScadaScene scene;
    PageNote page;
    TextItem note(&page.record, &scene);
    TextItemLoadData_t &r = page.record;

    QFont font = note.noteFont();
    // Weight 63 counts as bold and 57 does not, so the bold cut lies between them. itemChanged is
    // the call that copies the font into the record here.
    font.setWeight(63);
    note.setFont(font);
    note.itemChanged();
    QVERIFY(r.isBold);
    font.setWeight(57);
    note.setFont(font);
    note.itemChanged();
    QVERIFY(!r.isBold);

    QAction *bold = noteAction(&note, QStringLiteral("Bold"));
    QAction *larger = noteAction(&note, QStringLiteral("Larger"));
    QAction *smaller = noteAction(&note, QStringLiteral("Smaller"));
    QVERIFY(bold && larger && smaller);
    QVERIFY(!larger->icon().isNull());
    // Bold sets weight 75, marks the record and leaves the action checked.
    bold->trigger();
    QCOMPARE(note.noteFont().weight(), 75);
    QVERIFY(r.isBold);
    QVERIFY(bold->isChecked());

    // Larger adds 2 pixels, so 14 becomes 16. Two Smaller steps then give 16 - 2 - 2 = 12, and the
    // record follows each step.
    larger->trigger();
    QCOMPARE(note.noteFont().pixelSize(), 16);
    QCOMPARE(r.txtPixelSize, 16);
    smaller->trigger();
    smaller->trigger();
    QCOMPARE(note.noteFont().pixelSize(), 12);
    QCOMPARE(r.txtPixelSize, 12);

    // The font refuses sizes below 1: the record keeps the real size.
    font = note.noteFont();
    font.setPixelSize(1);
    note.setNoteFont(font);
    // Smaller from 1 would give 1 - 2 = -1. QFont::setPixelSize ignores a size below 1, so the
    // font stays at 1.
    smaller->trigger();
    QCOMPARE(note.noteFont().pixelSize(), 1);
    QCOMPARE(r.txtPixelSize, 1);

    // An explicit size is stored as given, even one the font refuses.
    QVERIFY(QMetaObject::invokeMethod(&note, "on_actionFontSize", Q_ARG(int, 20)));
    QCOMPARE(note.noteFont().pixelSize(), 20);
    // Size 0 goes into the record unchanged, while the font keeps 20.
    QVERIFY(QMetaObject::invokeMethod(&note, "on_actionFontSize", Q_ARG(int, 0)));
    QCOMPARE(r.txtPixelSize, 0);
    QCOMPARE(note.noteFont().pixelSize(), 20);

    // A font set in points (the tool bar's) grows from the size it shows.
    font = note.noteFont();
    // A font set in points reports pixelSize() -1. The step must therefore start from QFontInfo's
    // resolved pixel size, giving shown + 2 in both the font and the record.
    font.setPointSize(12);
    note.setFont(font);
    const int shown = QFontInfo(note.noteFont()).pixelSize();
    QVERIFY(shown > 2);
    larger->trigger();
    QCOMPARE(r.txtPixelSize, shown + 2);
    QCOMPARE(note.noteFont().pixelSize(), shown + 2);
}

// Builds a right-aligned two-line note and checks that each paragraph stays on one line and stays
// right aligned as text grows. It does this by comparing where each block's first line starts.
void tst_EditorNotes::alignedNoteKeepsItsLines()
{
    ScadaScene scene;
    PageNote page;
    page.record.itemText = QStringLiteral("Tank\nLevel switch LS3");
    page.record.textAlign = Qt::AlignRight;
    TextItem note(&page.record, &scene);
    QTextDocument *doc = note.document();
    // The x of a block's first line of text. A shorter right-aligned line starts further right,
    // while left-aligned lines start at the same x.
    auto lineX = [&](int block) { return doc->findBlockByNumber(block).layout()->lineAt(0).naturalTextRect().left(); };
    // As read from the page: the short line stands right.
    QVERIFY2(lineX(0) > lineX(1) + 10, qPrintable(QStringLiteral("%1 %2").arg(lineX(0)).arg(lineX(1))));

    // A longer line widens the note instead of wrapping.
    note.setNoteText(QStringLiteral("Tank\nLevel switch LS3 and LS4 out of service"));
    // A line count of 1 in block 1 is what shows the longer text did not wrap.
    QCOMPARE(doc->findBlockByNumber(1).layout()->lineCount(), 1);
    QVERIFY(lineX(0) > lineX(1) + 10);

    // So does typing at its end.
    QTextCursor typing(doc);
    typing.movePosition(QTextCursor::End);
    // The text is inserted through a cursor on the document rather than setNoteText, so the record
    // must also follow ordinary document edits.
    typing.insertText(QStringLiteral(" since 06:00"));
    QCOMPARE(doc->findBlockByNumber(1).layout()->lineCount(), 1);
    QVERIFY(page.record.itemText.endsWith(QLatin1String("since 06:00")));

    // After switching to left alignment, both first lines start at the same x and the record
    // stores 1.
    note.setAlignment(Qt::AlignLeft);
    QCOMPARE(lineX(0), lineX(1));
    QCOMPARE(int(page.record.textAlign), 1);
}

void tst_EditorNotes::handleDrag_data()
{
    QTest::addColumn<int>("turns");
    QTest::addColumn<bool>("hFlipped");
    QTest::addColumn<QPointF>("step");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("storedTurns");
    QTest::newRow("fraction up is cut") << 0 << false << QPointF(2.9, 0) << QSize(102, 50) << 0;
    QTest::newRow("fraction down is cut") << 0 << false << QPointF(-2.9, 0) << QSize(97, 50) << 0;
    QTest::newRow("smallest is 5 x 3") << 0 << false << QPointF(-1000, -1000) << QSize(5, 3) << 0;
    // With one quarter turn a downward step of 10 widens the note to 110. With two turns a
    // rightward step narrows it to 90.
    QTest::newRow("quarter turn: down widens") << 1 << false << QPointF(0, 10) << QSize(110, 50) << 1;
    QTest::newRow("half turn: right narrows") << 2 << false << QPointF(10, 0) << QSize(90, 50) << 2;
    // A turn count of -1 is stored as 3, and 5 is stored as 1. A downward step at 3 turns narrows
    // the note, just as an upward step does at 1 turn.
    QTest::newRow("counter turn folds to 3") << -1 << false << QPointF(0, 10) << QSize(90, 50) << 3;
    // When mirrored, 10 to the right narrows the width to 90, while 4 down still adds to the
    // height, giving 54.
    QTest::newRow("mirrored: right narrows") << 0 << true << QPointF(10, 4) << QSize(90, 54) << 0;
    QTest::newRow("five turns fold to 1") << 5 << false << QPointF(0, -10) << QSize(90, 50) << 1;
}

// Selects the note at (200, 200), hovers the bottom-right handle, presses and moves once by step.
// It then checks the record's size and folded rotation, the move clamp during the drag, and the
// release.
void tst_EditorNotes::handleDrag()
{
    QFETCH(int, turns);
    QFETCH(bool, hFlipped);
    QFETCH(QPointF, step);
    QFETCH(QSize, size);
    QFETCH(int, storedTurns);

    ScadaScene scene;
    scene.setSceneRect(0, 0, 1000, 800);
    PageNote page;
    // rotation and hFlipped are set in the shared root before the note is built, so the note reads
    // them when it is constructed.
    page.root.rotation = turns;
    page.root.hFlipped = hFlipped;
    auto *note = new TextItem(&page.record, &scene);
    scene.addItem(note);
    note->setPos(200, 200);
    note->setSelected(true);

    const QRectF box = note->boundingRect();
    // A point 3 pixels in from the bounding box's bottom-right corner counts as on the handle. The
    // point (5, 5) near the top-left does not.
    const QPointF onHandle = box.bottomRight() - QPointF(3, 3);
    sendAt<QGraphicsSceneHoverEvent>(scene, note, QEvent::GraphicsSceneHoverEnter, QPointF(5, 5));
    // Hovering off the handle sets no cursor. On the handle the cursor is the diagonal resize
    // shape.
    QVERIFY(!note->hasCursor());
    sendAt<QGraphicsSceneHoverEvent>(scene, note, QEvent::GraphicsSceneHoverMove, onHandle);
    QVERIFY(note->hasCursor());
    QCOMPARE(note->cursor().shape(), Qt::SizeFDiagCursor);

    // Pressing on the handle starts resizing and deselects the note for the drag. The release
    // below selects it again.
    sendAt<QGraphicsSceneMouseEvent>(scene, note, QEvent::GraphicsSceneMousePress, onHandle);
    QVERIFY(note->isResizing());
    QVERIFY(!note->isSelected());
    // The size drawn at press time. After the move the record changes, but this drawn size must
    // not.
    const QSizeF drawn = note->boundingRect().size();

    // Only the scene position and the held button are set. The expected sizes therefore depend on
    // the scene distance from the handle.
    QGraphicsSceneMouseEvent move(QEvent::GraphicsSceneMouseMove);
    move.setButtons(Qt::LeftButton);
    move.setScenePos(note->mapToScene(onHandle) + step);
    scene.sendEvent(note, &move);
    QCOMPARE(QSize(page.root.w, page.root.h), size);
    QCOMPARE(page.root.rotation, storedTurns);
    QCOMPARE(note->boundingRect().size(), drawn); // the record only

    // Moves during the drag are recorded, clamped with a 0 x 0 box.
    note->setPos(-5000, 20.7);
    // The record holds x = -5000 as -300 and truncates y = 20.7 to 20.
    QCOMPARE(page.root.x, -300);
    QCOMPARE(page.root.y, 20);

    sendAt<QGraphicsSceneMouseEvent>(scene, note, QEvent::GraphicsSceneMouseRelease, onHandle);
    QVERIFY(!note->isResizing());
    QVERIFY(note->isSelected());
    // After the release, hovering off the handle unsets the cursor again.
    sendAt<QGraphicsSceneHoverEvent>(scene, note, QEvent::GraphicsSceneHoverMove, QPointF(5, 5));
    QVERIFY(!note->hasCursor());
}

// Uses a real ScadaMainWidget and a shown view, so double clicks and key presses reach the note
// through the view. The spy on modified counts which changes count as page edits.
void tst_EditorNotes::editingInPlace()
{
    ScadaMainWidget mainWidget;
    ScadaScene *scene = mainWidget.scene();
    QCOMPARE(scene->getMainWidget(), &mainWidget);
    scene->setSceneRect(0, 0, 800, 600);
    QSignalSpy modified(&mainWidget, &ScadaMainWidget::modified);

    // Built from the page as the editing widget does: no modification.
    PageNote page;
    // The record says drawPaper is true and the code then turns it off. Neither the construction
    // nor that call may emit modified, as checked below.
    page.record.drawPaper = true;
    auto *note = new TextItem(&page.record, scene);
    note->drawPaper(false);
    scene->addItem(note);
    note->setPos(100, 100);
    QCOMPARE(modified.count(), 0);

    // The tool button gives the window something outside the scene to click, and it is used later
    // to end editing.
    QWidget window;
    auto *layout = new QHBoxLayout(&window);
    auto *tool = new QToolButton;
    tool->setText(QStringLiteral("Bold"));
    layout->addWidget(tool);
    auto *view = new QGraphicsView(scene);
    layout->addWidget(view);
    window.resize(700, 500);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window, testsupport::HangMs));
    view->ensureVisible(note);

    // Double click between "Pump" and " P1": editing starts with the cursor there.
    QTextDocument *doc = note->document();
    const QTextLine line = doc->firstBlock().layout()->lineAt(0);
    // A point one pixel right of the caret after the 4 characters of Pump, at mid-height of the
    // first line. It is shifted by the document margin into note coordinates.
    const QPointF inNote(line.cursorToX(4) + doc->documentMargin() + 1, line.y() + line.height() / 2 + doc->documentMargin());
    const QPoint at = view->mapFromScene(note->mapToScene(inNote));
    // The caret position the layout itself gives for that point, so the test does not depend on
    // font metrics. It must lie past the start of the text.
    const int expected = doc->documentLayout()->hitTest(inNote, Qt::FuzzyHit);
    QVERIFY(expected > 0);
    // When not editing, one double click both starts editing and places the cursor. Once editing,
    // a double click selects a word, as checked below.
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(note->textInteractionFlags(), Qt::TextEditorInteraction);
    QVERIFY(note->isEditing());
    QVERIFY(scene->textEditingState());
    QCOMPARE(note->textCursor().position(), expected);
    QVERIFY(note->hasFocus());

    // Every keystroke reaches the record and marks the page modified.
    QString typed = note->toPlainText();
    // Each key is inserted at the caret: X lands at expected and 2 right after it, so typed
    // mirrors the note. The record must match after every single keystroke.
    for (const QChar c : QStringLiteral("X2")) {
        QTest::keyClick(view, c.toLatin1());
        typed.insert(expected + (c == 'X' ? 0 : 1), c);
        QCOMPARE(page.record.itemText, typed);
    }
    // Two keystrokes produce exactly two modified emissions.
    QCOMPARE(modified.count(), 2);

    // A double click while editing selects a word.
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, view->mapFromScene(note->mapToScene(QPointF(doc->documentMargin() + 3, inNote.y()))));
    QCOMPARE(note->textCursor().selectedText(), QStringLiteral("PumpX2"));
    QVERIFY(note->isEditing());

    // A press elsewhere in the program ends editing as far as the scene knows;
    // the note keeps its interaction until it is deselected.
    QTest::mouseClick(tool, Qt::LeftButton);
    QVERIFY(!scene->textEditingState());
    QVERIFY(!note->isEditing());
    QCOMPARE(note->textInteractionFlags(), Qt::TextEditorInteraction);
    // Deselecting turns interaction off and drops the selection left by the double click.
    note->setSelected(false);
    QCOMPARE(note->textInteractionFlags(), Qt::NoTextInteraction);
    QVERIFY(!note->textCursor().hasSelection());

    // Program text is no edit of the page.
    const int before = modified.count();
    // setNoteText updates the record but must not emit modified.
    note->setNoteText(QStringLiteral("Pump P1 stopped"));
    QCOMPARE(modified.count(), before);
    QCOMPARE(page.record.itemText, QStringLiteral("Pump P1 stopped"));

    // "Draw Background" from the note menu is.
    note->setSelected(true);
    // The note's own menu must lead with Draw Background. Triggering it both sets the record's
    // drawPaper and emits modified once.
    withPopup([&] { sendContextMenu(*scene, note); }, [](QMenu *menu) {
        QCOMPARE(menu->actions().first()->text(), QStringLiteral("Draw Background"));
        menu->actions().first()->trigger();
    });
    QVERIFY(page.record.drawPaper);
    QCOMPARE(modified.count(), before + 1);
}

// Checks which menu a context event on a note opens. With only that note selected, it is a new
// menu with Draw Background followed by the scene item menu's actions. With two notes selected, it
// is the scene's item menu itself.
void tst_EditorNotes::contextMenus()
{
    ScadaScene scene;
    QMenu *itemMenu = scene.getItemMenu();
    QVERIFY(itemMenu);
    // These actions must reappear in the note's menu as the same QAction objects and in the same
    // order.
    QAction *copy = itemMenu->addAction(QStringLiteral("Copy"));
    QAction *cut = itemMenu->addAction(QStringLiteral("Cut"));
    auto *note = new TextItem(&scene);
    auto *other = new TextItem(&scene);
    scene.addItem(note);
    scene.addItem(other);
    other->setPos(300, 0);

    note->setSelected(true);
    withPopup([&] { sendContextMenu(scene, note); }, [&](QMenu *menu) {
        QVERIFY(menu != itemMenu);
        QCOMPARE(menu->actions().size(), 3);
        QCOMPARE(menu->actions().at(0)->text(), QStringLiteral("Draw Background"));
        QCOMPARE(menu->actions().at(1), copy);
        QCOMPARE(menu->actions().at(2), cut);
    });
    // With a second note selected as well, the popup that opens is the scene's shared item menu.
    other->setSelected(true);
    withPopup([&] { sendContextMenu(scene, note); }, [&](QMenu *menu) { QCOMPARE(menu, itemMenu); });
}

// button is the answer clicked in the confirmation box, and deletes is how many deleteMe emissions
// must follow.
void tst_EditorNotes::deleteConfirmation_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("deletes");
    QTest::newRow("yes") << int(QMessageBox::Yes) << 1;
    QTest::newRow("no") << int(QMessageBox::No) << 0;
}

// confirmAndDeleteSelf asks in a message box whose default is No. Only Yes emits deleteMe, with
// the note itself as the QGraphicsItem pointer.
void tst_EditorNotes::deleteConfirmation()
{
    QFETCH(int, button);
    QFETCH(int, deletes);
    ScadaScene scene;
    // The note is a stack object. The test only counts the deleteMe signal.
    TextItem note(&scene);
    QSignalSpy deleteMe(&note, &TextItem::deleteMe);
    testsupport::ModalAnswerer answerer([&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        QVERIFY(box);
        QCOMPARE(box->defaultButton(), box->button(QMessageBox::No));
        box->button(QMessageBox::StandardButton(button))->click();
    });
    note.confirmAndDeleteSelf();
    QCOMPARE(answerer.titles, QStringList{QStringLiteral("Delete Note Confirmation")});
    QCOMPARE(answerer.texts, QStringList{QStringLiteral("Are you sure you want to delete this note?")});
    QCOMPARE(deleteMe.count(), deletes);
    if (deletes)
        QCOMPARE(deleteMe.at(0).at(0).value<QGraphicsItem *>(), static_cast<QGraphicsItem *>(&note));
}

// QTEST_MAIN creates the application and runs every private slot. The .moc include is needed
// because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(tst_EditorNotes)
#include "tst_editornotes.moc"
