/*
 * Builds a dialog that edits the page's scrolling messages as a list of lines, each holding a tag
 * and a message text, inside a scroll area. setTagList copies the entries and creates one line per
 * entry in order. An empty list still gets one line. tagList rebuilds the entries from the lines
 * shown at that moment. The add and remove signals of each line come back to addNewLine and
 * deleteLine. OK and Cancel end the dialog through slots that call accept and reject.
 */
#include "scrolltextdialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QScrollArea>

namespace pagesmith {

ScrollTextDialog::ScrollTextDialog(QStandardItemModel *model, QWidget *parent)
    : QDialog(parent)
    , m_model(model)
{
    resize(423, 426);
    setWindowTitle(tr("Add scrolling text messages"));
    auto *grid = new QGridLayout(this);
    auto *area = new QScrollArea(this);
    m_lines.build(area, 2);
    // Only the left and right margins change to 3; the top and bottom margins of the line list's
    // layout are kept.
    const QMargins margins = m_lines.layout()->contentsMargins();
    m_lines.layout()->setContentsMargins(3, margins.top(), 3, margins.bottom());
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    m_buttons->setObjectName(QStringLiteral("buttonBox"));
    grid->addWidget(area, 0, 0);
    grid->addWidget(m_buttons, 1, 0);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &ScrollTextDialog::on_buttonBox_accepted);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &ScrollTextDialog::on_buttonBox_rejected);
}

void ScrollTextDialog::setTagList(const QList<ScrollingText> &entries)
{
    m_entries = entries;
    createLines();
}

QList<ScrollingText> ScrollTextDialog::tagList()
{
    // Cleared first so that every call returns exactly the current lines.
    m_entries.clear();
    for (ScrollTextItemLine *line : m_lines.lines())
        m_entries.append(ScrollingText(line->getTagId(), line->getTextMessage()));
    return m_entries;
}

ScrollTextItemLine *ScrollTextDialog::addNewLine(ScrollTextItemLine *w)
{
    auto *line = new ScrollTextItemLine(m_model);
    // Every new line starts with this translated default message, including lines added by a
    // line's add button. createLines then overwrites it for each stored entry.
    line->setTextMessage(tr("Current value is %.3f"));
    m_lines.insertAfter(w, line);
    // A lambda is needed because deleteLine's defaulted second argument cannot be filled from a
    // one-argument signal, so a remove click deletes just that line.
    connect(line, &ScrollTextItemLine::deleteMe, this, [this](ScrollTextItemLine *l) { deleteLine(l); });
    connect(line, &ScrollTextItemLine::newLine, this, &ScrollTextDialog::addNewLine);
    return line;
}

void ScrollTextDialog::deleteLine(ScrollTextItemLine *line, bool all)
{
    m_lines.remove(line, all);
}

void ScrollTextDialog::createLines()
{
    if (m_entries.isEmpty()) {
        addNewLine(nullptr);
        return;
    }
    ScrollTextItemLine *previous = nullptr;
    for (const ScrollingText &entry : qAsConst(m_entries)) {
        // Each line goes after the previous one, so the lines keep the order of m_entries.
        previous = addNewLine(previous);
        previous->setTagId(entry.tagId);
        previous->setTextMessage(entry.scrollText);
    }
}

void ScrollTextDialog::on_buttonBox_accepted()
{
    accept();
}

void ScrollTextDialog::on_buttonBox_rejected()
{
    reject();
}

} // namespace pagesmith
