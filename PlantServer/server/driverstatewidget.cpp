/*
 * Widget that is one driver row. It creates its own tree item, sits in the lamp cell beside a
 * show-log box and a clear button, and reads its record for name, channel, state and process. A
 * one-second timer drains the output, appends it to the pane when both the row's box and the
 * monitor's flag are on, and refreshes the state. Clicks on the row emit showProcess.
 */
#include "driverstatewidget.h"

#include "serverresources.h"
#include "ui_driverstatewidget.h"

#include <QCheckBox>
#include <QProcess>
#include <QPushButton>
#include <QTextEdit>
#include <QTimerEvent>
#include <QTreeWidget>

namespace plantserver {

namespace {

enum RowColumn { ColName = 0, ColChannel = 1, ColState = 2, ColLamp = 3, ColShowLog = 4, ColClear = 5 };

} // namespace

DriverStateWidget::DriverStateWidget(QTreeWidget *tree, QWidget *parent)
    : QWidget(parent)
    , ui((initServerResources(), new Ui::DriverStateWidget))
    , m_tree(tree)
{
    ui->setupUi(this);
    m_treeItem = new QTreeWidgetItem(tree);
    m_showlog = new QCheckBox(this);
    m_clearButton = new QPushButton(tr("Clear Log"), this);
    // Every row listens to the whole tree; onItemClicked keeps only clicks on this row's own item.
    connect(tree, &QTreeWidget::itemClicked, this, &DriverStateWidget::onItemClicked);
    connect(m_showlog, &QCheckBox::clicked, this, &DriverStateWidget::onCheckBox_showlog_clicked);
}

DriverStateWidget::~DriverStateWidget()
{
    // These are QPointers, so if the tree already destroyed them they are null here, and deleting
    // null does nothing.
    delete m_showlog;
    delete m_clearButton;
    delete ui;
}

void DriverStateWidget::setDinfo(DriverInfo *dinfo)
{
    m_dinfo = dinfo;
    m_treeItem->setText(ColName, dinfo->DriverName);
    m_treeItem->setText(ColChannel, dinfo->ChannelFile);
    setState(dinfo->State);
    m_tree->setItemWidget(m_treeItem, ColLamp, this);
    m_tree->setItemWidget(m_treeItem, ColShowLog, m_showlog);
    m_tree->setItemWidget(m_treeItem, ColClear, m_clearButton);
    // The timer starts only once, even when setDinfo is called again.
    if (!m_timer)
        m_timer = startTimer(1000);
}

void DriverStateWidget::setOutput(QTextEdit *output)
{
    m_output = output;
    // Beyond MaxPaneLines the oldest paragraphs are dropped, so a pane keeps at most 2000 lines.
    m_output->document()->setMaximumBlockCount(MaxPaneLines);
    connect(m_clearButton, &QPushButton::clicked, m_output, &QTextEdit::clear);
}

void DriverStateWidget::setState(const DriverState &state)
{
    if (m_dinfo)
        m_dinfo->State = state;
    QString image;
    QString text;
    switch (state) {
    case DRIVER_RUNNING:
        image = QStringLiteral(":/images/led-green.png");
        text = tr("Running");
        break;
    case DRIVER_ERROR:
        image = QStringLiteral(":/images/led-red.png");
        text = m_dinfo && !m_dinfo->EndedBy.isEmpty() ? tr("Ended (%1), restarting").arg(m_dinfo->EndedBy) : tr("Error");
        break;
    case DRIVER_STOPPED:
        image = QStringLiteral(":/images/led-gray.png");
        text = tr("Stopped");
        break;
    }
    // A value outside the three states leaves the lamp image as it was.
    if (!image.isEmpty())
        ui->label_icon->setPixmap(QPixmap(image));
    m_treeItem->setText(ColState, text);
}

QString DriverStateWidget::driverName() const
{
    return m_dinfo ? m_dinfo->DriverName : QString();
}

QString DriverStateWidget::channelName() const
{
    return m_dinfo ? m_dinfo->ChannelFile : QString();
}

DriverState DriverStateWidget::state() const
{
    return m_dinfo ? m_dinfo->State : DRIVER_STOPPED;
}

QProcess *DriverStateWidget::process() const
{
    return m_dinfo ? m_dinfo->DriverProcess : nullptr;
}

void DriverStateWidget::setProcess(QProcess *process)
{
    if (m_dinfo)
        m_dinfo->DriverProcess = process;
}

void DriverStateWidget::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_timer) {
        QWidget::timerEvent(event);
        return;
    }
    // When the log is not shown, output is still drained into the bounded buffer rather than left
    // in the process.
    if (m_showlog->isChecked() && loggingEnabled)
        readProcessOutput();
    else
        drainOutput();
    updateDriverState();
}

void DriverStateWidget::updateDriverState()
{
    QProcess *p = process();
    // Starting counts as running; a running process clears EndedBy, so a later stop shows Stopped
    // unless EndedBy is set again.
    const bool running = p && p->state() != QProcess::NotRunning;
    if (running && m_dinfo)
        m_dinfo->EndedBy.clear();
    setState(running ? DRIVER_RUNNING : m_dinfo && !m_dinfo->EndedBy.isEmpty() ? DRIVER_ERROR : DRIVER_STOPPED);
}

void DriverStateWidget::drainOutput()
{
    QProcess *p = process();
    if (!p)
        return;
    // Drivers trace to both channels; the pane shows them together.
    m_pending += p->readAllStandardOutput();
    m_pending += p->readAllStandardError();
    if (m_pending.size() > MaxPendingBytes) {
        // Example: with 300000 bytes pending, cut is 37856; a newline at or after that offset
        // moves the cut just past it, otherwise exactly 37856 bytes go, so at most MaxPendingBytes
        // remain.
        int cut = m_pending.size() - MaxPendingBytes;
        const int lineEnd = m_pending.indexOf('\n', cut);
        if (lineEnd >= 0)
            cut = lineEnd + 1; // keep whole lines
        m_pending.remove(0, cut);
    }
}

void DriverStateWidget::readProcessOutput()
{
    if (!m_output || !process())
        return;
    drainOutput();
    if (m_pending.isEmpty())
        return; // no blank paragraph a second while the driver is silent
    QString text = QString::fromUtf8(m_pending); // up to the first zero byte
    m_pending.clear();
    // append starts a new paragraph itself, so a trailing newline would add an empty line.
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    m_output->append(text);
}

void DriverStateWidget::onCheckBox_showlog_clicked(bool)
{
    emit showProcess(this);
}

void DriverStateWidget::onItemClicked(QTreeWidgetItem *item, int)
{
    if (item == m_treeItem)
        emit showProcess(this);
}

void DriverStateWidget::mousePressEvent(QMouseEvent *event)
{
    QWidget::mousePressEvent(event);
    emit showProcess(this);
}

} // namespace plantserver
