/*
 * Fills a two-column tree with one row for each right id from 1 to RightsCheck::MaxRightId and
 * puts a check box in the second column of each row; m_boxes index r stands for right r+1.
 * setWords and words translate between the boxes and two 64-bit words through RightsCheck, and
 * setWord sets 64 boxes from the decimal text of one word. linkBar builds the Invert, All and None
 * link labels, which the owning page handles by object name.
 */
#include "rightsboxes.h"

#include "rightscheck.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QTreeWidget>

namespace accessdesk {

namespace {

// Wraps the text in a local anchor; setOpenExternalLinks(false) makes a click emit linkActivated
// instead of opening the href.
QLabel *linkLabel(QWidget *parent, const char *name, const QString &text)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setText(QStringLiteral("<a href=\"#browse_output\"><span style=\" text-decoration: underline; "
                                  "color:#0000ff;\">%1</span></a>")
                       .arg(text));
    label->setAlignment(Qt::AlignCenter);
    label->setOpenExternalLinks(false);
    return label;
}

QFrame *sunkenLine(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// RightsBoxes is not a QObject, so this translates under a fixed context instead.
QString tr(const char *text)
{
    return QCoreApplication::translate("accessdesk::RightsBoxes", text);
}

} // namespace

RightsBoxes::RightsBoxes(QTreeWidget *tree, QWidget *owner)
{
    tree->setColumnCount(2);
    tree->setHeaderLabels({tr("Id"), tr("Access Right")});
    // Rows are added with sorting off, so each lands at the end in id order.
    const bool sorting = tree->isSortingEnabled();
    tree->setSortingEnabled(false);
    for (int r = 1; r <= RightsCheck::MaxRightId; ++r)
        tree->addTopLevelItem(new QTreeWidgetItem({QString::number(r)}));
    tree->setSortingEnabled(sorting);
    // Box r is parented to owner and set as the widget of row r, column 1.
    for (int r = 0; r < RightsCheck::MaxRightId; ++r) {
        auto *box = new QCheckBox(owner);
        m_boxes.append(box);
        tree->setItemWidget(tree->topLevelItem(r), 1, box);
    }
    tree->resizeColumnToContents(0);
}

void RightsBoxes::setWords(qint64 word1, qint64 word2)
{
    for (int r = 0; r < m_boxes.size(); ++r)
        m_boxes.at(r)->setChecked(RightsCheck::hasRight(r + 1, word1, word2));
}

// Bit i of the word sets box first+i, so first+63 must be a valid box index. The quint64 cast
// keeps the shift from sign-extending: "5" with first 64 checks boxes 64 and 66 (rights 65 and 67)
// and clears the other 62, while "-1" checks all 64.
void RightsBoxes::setWord(int first, const QString &text)
{
    const qint64 word = text.toLongLong(); // not a number: 0
    for (int i = 0; i < 64; ++i)
        m_boxes.at(first + i)->setChecked((quint64(word) >> i) & 1u);
}

void RightsBoxes::words(qint64 &word1, qint64 &word2) const
{
    // Both words start at zero, so every bit not set by setRight below stays clear.
    word1 = 0;
    word2 = 0;
    for (int r = 0; r < m_boxes.size(); ++r)
        RightsCheck::setRight(r + 1, word1, word2, m_boxes.at(r)->isChecked());
}

void RightsBoxes::invert()
{
    for (QCheckBox *box : m_boxes)
        box->toggle();
}

void RightsBoxes::setAll(bool on)
{
    for (QCheckBox *box : m_boxes)
        box->setChecked(on);
}

void RightsBoxes::setNames(const QList<QString> &names)
{
    // With fewer names than boxes, nothing changes and the boxes keep whatever text they had.
    if (names.size() < m_boxes.size())
        return;
    for (int r = 0; r < m_boxes.size(); ++r)
        m_boxes.at(r)->setText(names.at(r));
}

QHBoxLayout *RightsBoxes::linkBar(QWidget *parent)
{
    // The layout has no parent; the caller's addLayout takes it. The labels and lines are children
    // of parent.
    auto *bar = new QHBoxLayout;
    bar->addWidget(linkLabel(parent, "label_invert", tr("Invert")));
    bar->addWidget(sunkenLine(parent));
    bar->addWidget(linkLabel(parent, "label_all", tr("All")));
    bar->addWidget(sunkenLine(parent));
    bar->addWidget(linkLabel(parent, "label_none", tr("None")));
    return bar;
}

} // namespace accessdesk
