#ifndef HIGHLIGHTER_H
#define HIGHLIGHTER_H

#include <QSyntaxHighlighter>

class QTextDocument;

// Colours macro text while it is edited; never changes it.
class Highlighter : public QSyntaxHighlighter
{
    Q_OBJECT
public:
    explicit Highlighter(QTextDocument *document);

protected:
    void highlightBlock(const QString &text) override;
};

#endif // HIGHLIGHTER_H
