/*
 * A single shared output dialog: instance() creates it on first use, write() shows it and appends
 * a line, the close button hides it, and destroying it clears the shared pointer.
 */
#include "debuggerwin.h"

#include "ui_debuggerwin.h"

DebuggerWin *DebuggerWin::m_instance = nullptr;

DebuggerWin::DebuggerWin(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::DebuggerWin)
{
    ui->setupUi(this);
}

DebuggerWin::~DebuggerWin()
{
    delete ui;
    if (m_instance == this)
        m_instance = nullptr;
}

DebuggerWin *DebuggerWin::instance()
{
    if (!m_instance)
        m_instance = new DebuggerWin;
    return m_instance;
}

void DebuggerWin::write(QString text)
{
    show();
    ui->textEdit_out->append(text);
}

void DebuggerWin::on_pushButton_close_clicked()
{
    close();
}
