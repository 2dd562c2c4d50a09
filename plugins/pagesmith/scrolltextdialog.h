#ifndef PAGESMITH_SCROLLTEXTDIALOG_H
#define PAGESMITH_SCROLLTEXTDIALOG_H

#include "datacontainers.h"
#include "editablelinelist.h"
#include "scrolltextitemline.h"

#include <QDialog>
#include <QList>

class QDialogButtonBox;
class QStandardItemModel;

namespace pagesmith {

// The page's scrolling messages, one editable line per message.
class ScrollTextDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ScrollTextDialog(QStandardItemModel *model, QWidget *parent = nullptr);

    // Called once, on a fresh dialog.
    void setTagList(const QList<ScrollingText> &entries);
    // Every line's tag and message in display order.
    QList<ScrollingText> tagList();
    void createLines();

    const QList<ScrollTextItemLine *> &lines() const { return m_lines.lines(); }
    QDialogButtonBox *buttonBox() const { return m_buttons; }

public slots:
    ScrollTextItemLine *addNewLine(ScrollTextItemLine *w);
    void deleteLine(ScrollTextItemLine *line, bool all = false);
    void on_buttonBox_accepted();
    void on_buttonBox_rejected();

private:
    EditableLineList<ScrollTextItemLine> m_lines;
    QList<ScrollingText> m_entries;
    QStandardItemModel *m_model;
    QDialogButtonBox *m_buttons;
};

} // namespace pagesmith

#endif
