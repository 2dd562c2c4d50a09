#ifndef STATION_SDIALOG_H
#define STATION_SDIALOG_H

#include <QDialog>

namespace station {

class ScadaEngine;
class ScadaView;

// The window of a dialog page: its view is fitted to the page items whenever
// it is shown or resized; closing it, by any way, clears the items.
class SDialog : public QDialog
{
    Q_OBJECT
public:
    explicit SDialog(QWidget *parent = nullptr);

    void setEngine(ScadaEngine *engine) { m_engine = engine; }
    ScadaEngine *engine() const { return m_engine; }
    ScadaEngine *getEngine() const { return m_engine; }
    void setView(ScadaView *view);
    ScadaView *view() const { return m_view; }
    // Fits the items' box, grown by a tenth to the right and below, into the view.
    void updateView();

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ScadaEngine *m_engine = nullptr;
    ScadaView *m_view = nullptr;
};

} // namespace station

#endif
