/*
 * Builds the Replace Tags dialog by hand in a grid: two prefix boxes, an italic note, and Start
 * and Cancel buttons. connectSlotsByName wires the slots by matching on_<objectName>_<signal>, so
 * each object name set here must match its slot. The boxes copy every edit into the stored
 * prefixes; Start accepts the dialog and Cancel rejects it.
 */
#include "replacetagsdialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>

namespace {

QLabel *namedLabel(QWidget *parent, const char *name, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

} // namespace

ReplaceTagsDialog::ReplaceTagsDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ReplaceTagsDialog"));
    setWindowTitle(tr("Replace Tags"));
    resize(334, 204);
    auto *grid = new QGridLayout(this);
    // The first label spans all four columns; rows 1 and 2 put a label in columns 0-1 and its box
    // in columns 2-3.
    grid->addWidget(namedLabel(this, "label", tr("Replace all object tags on current editor page with names starting")),
                    0, 0, 1, 4);
    grid->addWidget(namedLabel(this, "label_2", tr(" with prefix")), 1, 0, 1, 2);
    m_fromLine = new QLineEdit(this);
    m_fromLine->setObjectName(QStringLiteral("lineEdit_fromPrefix"));
    grid->addWidget(m_fromLine, 1, 2, 1, 2);
    grid->addWidget(namedLabel(this, "label_3", tr("to prefix")), 2, 0, 1, 2);
    m_toLine = new QLineEdit(this);
    m_toLine->setObjectName(QStringLiteral("lineEdit_toPrefix"));
    m_toLine->setText(QString());
    grid->addWidget(m_toLine, 2, 2, 1, 2);

    QLabel *note = namedLabel(this, "label_4",
                              tr("If no tags exist with initial prefix or final prefix\n the operation will be ommitted"));
    QFont italic = note->font();
    italic.setItalic(true);
    note->setFont(italic);
    note->setAlignment(Qt::AlignCenter);
    grid->addWidget(note, 3, 0, 1, 4);

    // The spacer fills columns 0-1 of the last row and pushes the two buttons to the right.
    grid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 4, 0, 1, 2);
    auto *start = new QPushButton(tr("Start"), this);
    start->setObjectName(QStringLiteral("pushButton_start"));
    grid->addWidget(start, 4, 2);
    auto *cancel = new QPushButton(tr("Cancel"), this);
    cancel->setObjectName(QStringLiteral("pushButton_cancel"));
    grid->addWidget(cancel, 4, 3);

    setTabOrder(m_fromLine, m_toLine);
    setTabOrder(m_toLine, start);
    setTabOrder(start, cancel);

    // Must run after every child has its object name; a widget whose name no longer matches
    // silently loses its slot.
    QMetaObject::connectSlotsByName(this);
}

void ReplaceTagsDialog::on_lineEdit_fromPrefix_textChanged(const QString &text)
{
    m_fromPrefix = text;
}

void ReplaceTagsDialog::on_lineEdit_toPrefix_textChanged(const QString &text)
{
    m_toPrefix = text;
}

void ReplaceTagsDialog::on_pushButton_start_clicked()
{
    setResult(QDialog::Accepted);
    // accept() closes the dialog, so exec() returns Accepted.
    accept();
}

void ReplaceTagsDialog::on_pushButton_cancel_clicked()
{
    setResult(QDialog::Rejected);
    // reject() closes the dialog, so exec() returns Rejected.
    reject();
}
