/*
 * Shows one modal message box per numeric code. message() looks the code up in a table of
 * untranslated title and detail pairs, translates them, and blocks in exec() until Ok is pressed.
 * message() is static, so it needs no object; instance() only creates the shared one.
 */
#include "outputmessage.h"

#include <QMessageBox>

OutputMessage *OutputMessage::m_instance = nullptr;

OutputMessage::OutputMessage(QObject *parent)
    : QObject(parent)
{
}

OutputMessage *OutputMessage::instance()
{
    if (!m_instance)
        m_instance = new OutputMessage;
    return m_instance;
}

void OutputMessage::message(int code, QString *argument)
{
    struct Entry
    {
        const char *text;
        const char *informative;
    };
    // The index is the code: entry 7 holds a %1 for the file name, and entry 8 is the only success
    // message.
    static const Entry table[] = {
        {QT_TR_NOOP("Component Not Exists"),
         QT_TR_NOOP("The component is not available for current project. Switch active project to see "
                    "available components")},
        {QT_TR_NOOP("Cannot Create Database"), QT_TR_NOOP("Cannot create database structure. Check your server settings.")},
        {QT_TR_NOOP("Database Error"), QT_TR_NOOP("Cannot connect to database. Check your server settings.")},
        {QT_TR_NOOP("Tagname Used"), QT_TR_NOOP("This tagname is used before. Please select another one.")},
        {QT_TR_NOOP("Channel Name Used"), QT_TR_NOOP("This channel name is used before. Please select another one.")},
        {QT_TR_NOOP("Alarmname Used"), QT_TR_NOOP("This alarmname is used before. Please select another one.")},
        {QT_TR_NOOP("SQL Query"), QT_TR_NOOP("Error with SQL query")},
        {QT_TR_NOOP("File Error"), QT_TR_NOOP("File is broken: %1")},
        {QT_TR_NOOP("Database Init Ok"), QT_TR_NOOP("Project database is created succesfully")},
    };

    QMessageBox box;
    // Codes outside 0 to 8 get no icon and no detail, and only the code suffix as text: code 12
    // shows ". Code: 12".
    if (code >= 0 && code <= 8) {
        box.setText(tr(table[code].text));
        QString informative = tr(table[code].informative);
        if (code == 7)
            informative = informative.arg(argument ? *argument : QString());
        box.setInformativeText(informative);
        box.setIcon(code == 8 ? QMessageBox::Information : QMessageBox::Warning);
    }
    // Every code except 8 gets its number appended, so code 3 reads "Tagname Used. Code: 3".
    if (code != 8)
        box.setText(box.text() + tr(". Code: ") + QString::number(code));
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}
