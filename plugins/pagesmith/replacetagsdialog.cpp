#include "replacetagsdialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

ReplaceTagsDialog::ReplaceTagsDialog(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(tr("Replace Tags"));
    resize(334, 204);
    auto *grid = new QGridLayout(this);
    grid->addWidget(new QLabel(tr("Replace all object tags on current editor page with names starting"), this), 0, 0, 1, 4);
    grid->addWidget(new QLabel(tr(" with prefix"), this), 1, 0, 1, 2);
    m_fromLine = new QLineEdit(this);
    grid->addWidget(m_fromLine, 1, 2, 1, 2);
    grid->addWidget(new QLabel(tr("to prefix"), this), 2, 0, 1, 2);
    m_toLine = new QLineEdit(this);
    grid->addWidget(m_toLine, 2, 2, 1, 2);
    auto *start = new QPushButton(tr("Start"), this);
    auto *cancel = new QPushButton(tr("Cancel"), this);
    grid->setColumnStretch(0, 1);
    grid->addWidget(start, 4, 2);
    grid->addWidget(cancel, 4, 3);
    connect(m_fromLine, &QLineEdit::textChanged, this, [this](const QString &text) { m_fromPrefix = text; });
    connect(m_toLine, &QLineEdit::textChanged, this, [this](const QString &text) { m_toPrefix = text; });
    connect(start, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}
