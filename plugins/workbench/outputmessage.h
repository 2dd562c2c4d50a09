#ifndef OUTPUTMESSAGE_H
#define OUTPUTMESSAGE_H

#include <QObject>
#include <QString>

// The IDE plug-ins' standard warnings and confirmations, one modal box per code.
class OutputMessage : public QObject
{
    Q_OBJECT
public:
    explicit OutputMessage(QObject *parent = nullptr);

    static OutputMessage *instance();
    // Shows the box for code and returns when it is closed; argument is read
    // by code 7 only (the broken file's name) and may be null.
    static void message(int code, QString *argument);

private:
    static OutputMessage *m_instance;
};

#endif
