#ifndef STYLESHEETEDITORDIALOG_H
#define STYLESHEETEDITORDIALOG_H

#include <QDialog>

class QAction;
class QDialogButtonBox;
class QFont;
class QLabel;

class StyleSheetEditor;

// Edits one style sheet text; OK is enabled only while the text parses.
class StyleSheetEditorDialog : public QDialog
{
    Q_OBJECT
public:
    // Kept for callers; the dialog looks the same in every mode.
    enum Mode { ModeGlobal = 0, ModeItem = 1 };

    explicit StyleSheetEditorDialog(QWidget *parent = nullptr, int mode = ModeItem);

    QDialogButtonBox *buttonBox() const { return m_buttonBox; }
    StyleSheetEditor *editor() const { return m_editor; }
    QLabel *validityLabel() const { return m_validityLabel; }
    QAction *addColorAction() const { return m_addColorAction; }
    QAction *addFontAction() const { return m_addFontAction; }

    QString text() const;
    void setText(const QString &text);
    void setOkButtonEnabled(bool enabled);

    // A whole style sheet or a bare declaration list.
    static bool isStyleSheetValid(const QString &styleSheet);

public slots:
    void insertCssProperty(const QString &name, const QString &value);
    void slotAddColor(const QString &property);
    void slotAddFont();
    void validateStyleSheet();
    void slotContextMenuRequested(const QPoint &position);

private:
    void insertFontProperties(const QFont &font);

    StyleSheetEditor *m_editor;
    QDialogButtonBox *m_buttonBox;
    QLabel *m_validityLabel;
    QAction *m_addColorAction;
    QAction *m_addFontAction;
};

#endif
