#ifndef PAGESMITH_SCROLLTEXT_H
#define PAGESMITH_SCROLLTEXT_H

#include <QWidget>

class ScadaFile;

namespace pagesmith {

class ScadaView;

// The scrolling caption strip along the bottom of the page view.
class ScrollText : public QWidget
{
    Q_OBJECT
public:
    explicit ScrollText(ScadaView *view);

    void setText(const QString &text);
    QString text() const { return m_text; }
    void setScnData(ScadaFile *file) { m_file = file; }
    ScadaFile *scnData() const { return m_file; }

public slots:
    void updateWidgetGeometry();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ScadaView *m_view;
    ScadaFile *m_file = nullptr;
    QString m_text;
};

} // namespace pagesmith

#endif
