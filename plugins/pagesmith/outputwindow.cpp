#include "outputwindow.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QPushButton>
#include <QSpacerItem>
#include <QTextCursor>
#include <QTextEdit>

OutputWindow::OutputWindow(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("OutputWindow"));
    setWindowTitle(tr("Dialog"));
    resize(400, 300);
    auto *grid = new QGridLayout(this);
    m_text = new QTextEdit(this);
    m_text->setObjectName(QStringLiteral("textEdit_output"));
    grid->addWidget(m_text, 0, 0, 1, 3);
    // Spacers either side keep Close centred.
    grid->addItem(new QSpacerItem(145, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 0);
    m_close = new QPushButton(tr("Close"), this);
    m_close->setObjectName(QStringLiteral("pushButton_close"));
    grid->addWidget(m_close, 1, 1);
    grid->addItem(new QSpacerItem(144, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 2);
    m_close->hide();
    QMetaObject::connectSlotsByName(this);
}

void OutputWindow::showButton(bool show)
{
    m_close->setVisible(show);
}

void OutputWindow::addOutput(const QString &text)
{
    // As plain text: a tag name with "<" in it must show as typed, not as markup.
    QTextCursor cursor(m_text->document());
    cursor.movePosition(QTextCursor::End);
    if (!m_text->document()->isEmpty())
        cursor.insertBlock();
    cursor.insertText(text);
    m_text->moveCursor(QTextCursor::End);
}

void OutputWindow::on_pushButton_close_clicked()
{
    m_text->clear();
    hide();
}

void OutputWindow::closeEvent(QCloseEvent *event)
{
    // The window outlives every run: the frame's close only hides it.
    event->ignore();
    hide();
}
