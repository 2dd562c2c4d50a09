#ifndef TSMOVIE_H
#define TSMOVIE_H

#include <QMovie>

// A movie whose frame signal carries no argument, so it can drive a
// widget's repaint() directly.
class TsMovie : public QMovie {
    Q_OBJECT

public:
    explicit TsMovie(const QString &fileName, const QByteArray &format = QByteArray(), QObject *parent = nullptr);

signals:
    void frameChanged();

private slots:
    void convertFrameChanged(int);
};

#endif
