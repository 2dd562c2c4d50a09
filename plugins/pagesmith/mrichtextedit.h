#ifndef MRICHTEXTEDIT_H
#define MRICHTEXTEDIT_H

#include <QPointer>
#include <QTextCharFormat>
#include <QTextListFormat>
#include <QWidget>

class MTextEdit;
class QAction;
class QComboBox;
class QFrame;
class QTextEdit;
class QTextList;
class QToolButton;

// A rich text editor; the tooltip of a component object is edited in it.
class MRichTextEdit : public QWidget
{
    Q_OBJECT
public:
    enum ParagraphItems { ParagraphStandard = 0, ParagraphHeading1, ParagraphHeading2, ParagraphHeading3,
                          ParagraphHeading4, ParagraphMonospace };

    explicit MRichTextEdit(QWidget *parent = nullptr);

    // HTML when the text begins with "<", else plain text.
    void setText(const QString &text);
    void setPlainText(const QString &text);
    void setHtml(const QString &text);
    // The document's HTML with mail and web addresses turned into links.
    QString toHtml() const;
    // Mail and web addresses put into links, as a replacement of every match
    // of the two address patterns would; an address right after an anchor's
    // start tag (and its span) is a link already.
    static QString linkAddresses(const QString &html);
    QString toPlainText() const;
    QTextEdit *textEdit() const;

signals:
    void textChanged();

public slots:
    void textRemoveFormat();
    void textRemoveAllFormat();
    void textBold();
    void textUnderline();
    void textStrikeout();
    void textItalic();
    void textSize(const QString &pointSize);
    void textLink(bool checked);
    void textStyle(int index);
    void textFgColor();
    void textBgColor();
    void listBullet(bool checked);
    void listOrdered(bool checked);
    void slotCurrentCharFormatChanged(const QTextCharFormat &format);
    void slotCursorPositionChanged();
    void increaseIndentation();
    void decreaseIndentation();
    void textSource();

private:
    void mergeFormatOnWordOrSelection(const QTextCharFormat &format);
    void fontChanged(const QFont &font);
    void fgColorChanged(const QColor &color);
    void bgColorChanged(const QColor &color);
    void list(bool checked, QTextListFormat::Style style);
    void indent(int delta);
    void updateListButtons(const QTextList *list);
    void uncheckCharacterButtons();

    QComboBox *f_paragraph;
    QComboBox *f_fontsize;
    QToolButton *f_bold;
    QToolButton *f_italic;
    QToolButton *f_underline;
    QToolButton *f_strikeout;
    QToolButton *f_link;
    QToolButton *f_list_bullet;
    QToolButton *f_list_ordered;
    QToolButton *f_indent_dec;
    QToolButton *f_indent_inc;
    QToolButton *f_fgcolor;
    QToolButton *f_bgcolor;
    QToolButton *f_menu;
    MTextEdit *f_textedit;

    QAction *m_removeAllFormat;
    QAction *m_removeFormat;
    QAction *m_source;
    // The list at the cursor when it was last looked at.
    QPointer<QTextList> m_lastBlockList;
    int m_headingSizes[4];
};

#endif // MRICHTEXTEDIT_H
