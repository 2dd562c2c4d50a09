#ifndef STYLESHEETEDITOR_H
#define STYLESHEETEDITOR_H

#include <QTextEdit>

// Plain text editor for style sheets, coloured as it is typed.
class StyleSheetEditor : public QTextEdit
{
    Q_OBJECT
public:
    explicit StyleSheetEditor(QWidget *parent = nullptr);
};

#endif
