<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="tr_TR">
<context>
    <name>MainWindow</name>
    <message>
        <source>MainWindow</source>
        <translation>Rapor Masası</translation>
    </message>
    <message>
        <source>Project</source>
        <translation>Proje</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Ayarlar</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Dil</translation>
    </message>
    <message>
        <source>Log Management</source>
        <translation>Kayıt Yönetimi</translation>
    </message>
    <message>
        <source>Connect Project</source>
        <translation>Projeye Bağlan</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Seçenekler</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Çıkış</translation>
    </message>
    <message>
        <source>Turkish</source>
        <translation>Türkçe</translation>
    </message>
    <message>
        <source>English</source>
        <translation>İngilizce</translation>
    </message>
    <message>
        <source>Clear Logs</source>
        <translation>Kayıtları Temizle</translation>
    </message>
    <message>
        <source>Backup Logs</source>
        <translation>Kayıtları Yedekle</translation>
    </message>
</context>
<context>
    <name>OptionsDialog</name>
    <message>
        <source>Options</source>
        <translation>Seçenekler</translation>
    </message>
    <message>
        <source>Current Locale</source>
        <translation>Geçerli Dil</translation>
    </message>
    <message>
        <source>Current Country</source>
        <translation>Geçerli Ülke</translation>
    </message>
</context>
<context>
    <name>ClearLogs</name>
    <message>
        <source>Clear Logs</source>
        <translation>Kayıtları Temizle</translation>
    </message>
    <message>
        <source>Tag Logs</source>
        <translation>Etiket Kayıtları</translation>
    </message>
    <message>
        <source>Alarm Logs</source>
        <translation>Alarm Kayıtları</translation>
    </message>
    <message>
        <source>Event Logs</source>
        <translation>Olay Kayıtları</translation>
    </message>
    <message>
        <source>Clear logs older than</source>
        <translation>Şundan eski kayıtları temizle</translation>
    </message>
    <message>
        <source> days</source>
        <translation> gün</translation>
    </message>
    <message>
        <source>Clean Now!</source>
        <translation>Şimdi Temizle!</translation>
    </message>
</context>
</TS>
