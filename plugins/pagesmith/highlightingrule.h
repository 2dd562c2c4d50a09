#ifndef HIGHLIGHTINGRULE_H
#define HIGHLIGHTINGRULE_H

#include <QRegExp>
#include <QTextCharFormat>

// One colouring rule of the macro highlighter: what to find and how to show it.
struct HighlightingRule
{
    QRegExp pattern;
    QTextCharFormat format;
};

#endif // HIGHLIGHTINGRULE_H
