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
        <source>Report Desk - %1</source>
        <translation>Rapor Masası - %1</translation>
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
</TS>
