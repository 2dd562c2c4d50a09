#ifndef OUTSTATION_H
#define OUTSTATION_H

#include "apduassembler.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

class QTcpServer;
class QTcpSocket;

// A scriptable IEC 60870-5-104 controlled station for tests: one connection at
// a time, its own sequence numbers and k window, answers to STARTDT, STOPDT
// and TESTFR, a general interrogation answered with its point image, command
// echoes, spontaneous objects and scripted faults. Script lines come in
// through command(); what happens is reported through event().
class Outstation : public QObject
{
    Q_OBJECT

public:
    struct Options
    {
        quint16 port = 0;      // 0: any free port
        int commonAddress = 3;
        int k = 12;            // own I-frames in flight before an acknowledgement is needed
        int w = 8;             // received I-frames after which an S-frame goes out
    };

    explicit Outstation(const Options &options, QObject *parent = nullptr);
    bool listen();
    quint16 port() const;
    // One script line; false for a line it does not understand.
    bool command(const QString &line);

signals:
    void event(const QString &line);

private:
    struct Point
    {
        int type;
        quint32 ioa;
        double value;
    };

    void onNewConnection();
    void onReadyRead();
    void onDisconnected();
    void handleIFrame(const Iec104Apdu &apdu);
    bool takeAcknowledgement(quint16 nr);
    void handleAsdu(const uchar *asdu, int length);
    void answerInterrogation(const QByteArray &activation);
    void answerCommand(const uchar *asdu, int length);

    void queueAsdu(const QByteArray &asdu);
    void sendQueued();
    void sendS();
    void sendU(quint8 function);
    void writeFrame(const QByteArray &frame, bool isIFrame);
    void flushDeferred();
    QByteArray header(int type, int count, bool sequence, int cause) const;
    void abortConnection(const QString &why);

    Options m_options;
    QTcpServer *m_server;
    QTcpSocket *m_socket = nullptr;
    ApduAssembler m_assembler;
    QList<Point> m_points;
    QList<QByteArray> m_queue; // ASDUs waiting for data transfer or the k window

    // link state of the current connection
    bool m_started = false;
    quint16 m_vs = 0;
    quint16 m_vr = 0;
    quint16 m_peerAck = 0;   // oldest own frame not yet acknowledged
    quint16 m_ackSent = 0;   // N(R) of our last frame
    QTimer m_ackTimer;

    // behaviour switches and one-shot faults
    bool m_answerStartdt = true;
    bool m_silent = false;
    bool m_negative = false;
    bool m_terminateGi = true;
    bool m_skipNs = false;
    bool m_nrBeyond = false;
    bool m_split = false;
    int m_joinFrames = 0;
    QByteArray m_joined;
    QByteArray m_deferred;
    QTimer m_deferTimer;
};

#endif
