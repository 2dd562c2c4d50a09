#include "outputwindow.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QPushButton>
#include <QTextEdit>

OutputWindow::OutputWindow(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(tr("Dialog"));
    resize(400, 300);
    auto *grid = new QGridLayout(this);
    m_text = new QTextEdit(this);
    m_close = new QPushButton(tr("Close"), this);
    grid->addWidget(m_text, 0, 0, 1, 3);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);
    grid->addWidget(m_close, 1, 1);
    m_close->hide();
    connect(m_close, &QPushButton::clicked, this, [this] {
        m_text->clear();
        hide();
    });
}

void OutputWindow::showButton(bool show)
{
    m_close->setVisible(show);
}

void OutputWindow::addOutput(const QString &text)
{
    m_text->append(text);
}

void OutputWindow::closeEvent(QCloseEvent *event)
{
    event->ignore();
    hide();
}
