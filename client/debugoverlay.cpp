/*
 * Lines handed to appendMessages are only collected; updateView replaces the whole view text with
 * the batch gathered since its previous call and then drops that batch. The pane is a translucent
 * text view filling the overlay.
 */
#include "debugoverlay.h"

#include <QGridLayout>
#include <QScrollBar>
#include <QTextEdit>

namespace station {

DebugOverlay::DebugOverlay(QWidget *parent)
    : OverlayWidget(parent)
    , m_textView(new QTextEdit(this))
{
    // A quarter of the parent's width at full height, taken once at construction.
    if (parent)
        resize(parent->width() / 4, parent->height());
    auto *layout = new QGridLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_textView, 0, 0);
    setAttribute(Qt::WA_TranslucentBackground);
    QPalette pal = m_textView->palette();
    pal.setBrush(QPalette::All, QPalette::Base, QColor(50, 50, 50, 180));
    pal.setColor(QPalette::All, QPalette::Text, Qt::green);
    m_textView->setPalette(pal);
    QFont font = m_textView->font();
    // m_fontSize is read only here, so setFontSize affects only the value used at construction.
    font.setPointSize(m_fontSize);
    m_textView->setFont(font);
}

void DebugOverlay::appendMessages(const QStringList &lines)
{
    m_messages << lines;
}

void DebugOverlay::updateView()
{
    QScrollBar *bar = m_textView->verticalScrollBar();
    // setPlainText resets the scroll bar, so the position is saved and restored around it.
    const int position = bar->value();
    m_textView->clear();
    m_textView->setPlainText(m_messages.join(QLatin1Char('\n')));
    bar->setValue(position);
    // An updateView with no new lines leaves the view empty.
    m_messages.clear();
}

void DebugOverlay::paintEvent(QPaintEvent *)
{
    // The text view draws the pane; the overlay itself stays see-through.
}

} // namespace station
