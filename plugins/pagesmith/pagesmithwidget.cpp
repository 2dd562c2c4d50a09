/*
 * Wraps the page's main editing widget in a grid layout and relays its modified signal as
 * contentModified, keeping a modified flag that loading clears. Loading, saving and file naming
 * pass straight to the main widget.
 */
#include "pagesmithwidget.h"

#include "scadamainwidget.h"

#include <QGridLayout>

PageSmithWidget::PageSmithWidget(QWidget *parent)
    : QWidget(parent)
    , m_main(new ScadaMainWidget(this))
{
    auto *layout = new QGridLayout(this);
    layout->addWidget(m_main);
    connect(m_main, &ScadaMainWidget::modified, this, &PageSmithWidget::slotContentModified);
}

bool PageSmithWidget::setContent(const QByteArray &content, const QString &)
{
    // Cleared before loading, so the flag stays false even if loading fails.
    m_modified = false;
    return m_main->loadFile(content);
}

bool PageSmithWidget::save(QString fileName, bool)
{
    return m_main->saveFile(fileName);
}

void PageSmithWidget::setFileName(QString name)
{
    m_main->setLoadFileName(name);
}

void PageSmithWidget::setParentEditor(PageSmith *editor)
{
    m_editor = editor;
    m_main->parentEditor = editor;
}

void PageSmithWidget::slotContentModified()
{
    m_modified = true;
    emit contentModified();
    // Refreshes actions so anything that depends on the page state sees the edit.
    m_main->updateActions();
}
