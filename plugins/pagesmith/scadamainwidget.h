#ifndef SCADAMAINWIDGET_H
#define SCADAMAINWIDGET_H

#include <QWidget>

class PageSmith;
class ScaFileData;
class ScadaFile;
class TagChannelItemModel;

namespace pagesmith {
class ScadaScene;
}

// The editing widget of one page. For now it keeps the page record and writes
// it back; the items come with the editing surface.
class ScadaMainWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ScadaMainWidget(QWidget *parent = nullptr);

    void setFile(ScadaFile *file) { m_file = file; }
    ScadaFile *file() const { return m_file; }
    void setLoadFileName(const QString &) {}
    // Parses the page text and hands the record to the document.
    bool loadFile(const QByteArray &content);
    bool loadFile(ScaFileData *record);
    bool saveFile(const QString &fileName);
    void updateTgchData(TagChannelItemModel *model) { m_tgchModel = model; }
    TagChannelItemModel *getTgchModel() const { return m_tgchModel; }
    void pageOrderUpdated() {}
    void updateDockWindows() { ++m_dockUpdates; }
    void updateActions() { ++m_actionUpdates; }
    pagesmith::ScadaScene *scene() const { return m_scene; }

    // How often the host's switches reached this page (tests).
    int dockUpdates() const { return m_dockUpdates; }
    int actionUpdates() const { return m_actionUpdates; }
    TagChannelItemModel *tgchModel() const { return m_tgchModel; }

    PageSmith *parentEditor = nullptr;

signals:
    void modified();

private:
    ScadaFile *m_file = nullptr;
    pagesmith::ScadaScene *m_scene;
    TagChannelItemModel *m_tgchModel = nullptr;
    int m_dockUpdates = 0;
    int m_actionUpdates = 0;
};

#endif
