#ifndef PAGESMITH_EDITABLELINELIST_H
#define PAGESMITH_EDITABLELINELIST_H

#include <QBoxLayout>
#include <QList>
#include <QScrollArea>
#include <QSpacerItem>
#include <QWidget>

namespace pagesmith {

// The editable line list the item dialogs share: lines stacked at the top of
// a scroll area, each inserted below the line whose add button was pressed,
// the last line never removed by its own button.
template<typename Line>
class EditableLineList
{
public:
    // Fills the scroll area with the contents widget and its layout.
    void build(QScrollArea *area, int spacing)
    {
        area->setObjectName(QStringLiteral("scrollArea"));
        area->setWidgetResizable(true);
        auto *contents = new QWidget;
        contents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
        m_layout = new QVBoxLayout(contents);
        m_layout->setObjectName(QStringLiteral("verticalLayout"));
        m_layout->setSpacing(spacing);
        m_layout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
        area->setWidget(contents);
    }
    QVBoxLayout *layout() const { return m_layout; }
    const QList<Line *> &lines() const { return m_lines; }

    // Puts the line below `after`, or at the top when `after` is none or not here.
    void insertAfter(Line *after, Line *line)
    {
        const int p = after ? m_lines.indexOf(after) + 1 : 0;
        m_layout->insertWidget(p, line);
        m_lines.insert(p, line);
    }
    // The only line stays unless `all`; a removed line goes once control
    // returns to the event loop, since its own button may be calling.
    void remove(Line *line, bool all)
    {
        if (m_lines.size() == 1 && !all)
            return;
        if (!m_lines.removeAll(line))
            return;
        m_layout->removeWidget(line);
        line->hide();
        line->deleteLater();
    }

private:
    QVBoxLayout *m_layout = nullptr;
    QList<Line *> m_lines;
};

} // namespace pagesmith

#endif
