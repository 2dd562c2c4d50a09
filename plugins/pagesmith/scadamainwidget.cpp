#include "scadamainwidget.h"

#include "scadafile.h"
#include "scadascene.h"

#include "projectdata.h"
#include "scafileprocessor.h"

#include <QUndoStack>

ScadaMainWidget::ScadaMainWidget(QWidget *parent)
    : QWidget(parent)
    , m_scene(new pagesmith::ScadaScene(this))
{
}

bool ScadaMainWidget::loadFile(const QByteArray &content)
{
    ScaFileData *record = ScaFileProcessor::loadFileData(content, m_file ? m_file->filePath() : QString());
    if (!record)
        return false;
    return loadFile(record);
}

bool ScadaMainWidget::loadFile(ScaFileData *record)
{
    if (!record || !m_file)
        return false;
    m_file->setFileData(record);
    return true;
}

bool ScadaMainWidget::saveFile(const QString &fileName)
{
    if (!m_file || !m_file->fileData())
        return false;
    return ScaFileProcessor::saveFileData(m_file->fileData(), fileName);
}
