<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="tr_TR">
<context>
    <name>AlarmColumnsWidget</name>
    <message>
        <source>AlarmLogID</source>
        <translation>Alarm Kayıt No</translation>
    </message>
    <message>
        <source>AlarmId</source>
        <translation>Alarm No</translation>
    </message>
    <message>
        <source>Data Value</source>
        <translation>Veri Değeri</translation>
    </message>
    <message>
        <source>TriggerTime</source>
        <translation>Tetiklenme Zamanı</translation>
    </message>
    <message>
        <source>AckTime</source>
        <translation>Onay Zamanı</translation>
    </message>
    <message>
        <source>RecovTime</source>
        <translation>Düzelme Zamanı</translation>
    </message>
    <message>
        <source>LogTime</source>
        <translation>Kayıt Zamanı</translation>
    </message>
</context>
<context>
    <name>AlarmFilterWidget</name>
    <message>
        <source>Selected Alarms</source>
        <translation>Seçili Alarmlar</translation>
    </message>
    <message>
        <source>Alarms...</source>
        <translation>Alarmlar...</translation>
    </message>
    <message>
        <source>Alarms Under Class</source>
        <translation>Sınıftaki Alarmlar</translation>
    </message>
</context>
<context>
    <name>AlarmSelectDialog</name>
    <message>
        <source>Add Alarms to List</source>
        <translation>Listeye Alarm Ekle</translation>
    </message>
    <message>
        <source>Add  &gt;</source>
        <translation>Ekle  &gt;</translation>
    </message>
    <message>
        <source>&lt; Remove</source>
        <translation>&lt; Çıkar</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Tamam</translation>
    </message>
    <message>
        <source>Class</source>
        <translation>Sınıf</translation>
    </message>
    <message>
        <source>AlarmName</source>
        <translation>Alarm Adı</translation>
    </message>
    <message>
        <source>Delete Alarm</source>
        <translation>Alarmı Sil</translation>
    </message>
</context>
<context>
    <name>AlarmlistDialog</name>
    <message>
        <source>Select Alarms</source>
        <translation>Alarm Seç</translation>
    </message>
    <message>
        <source>Write alarm name to filter</source>
        <translation>Süzmek için alarm adını yazın</translation>
    </message>
    <message>
        <source>Check/Uncheck All</source>
        <translation>Tümünü İşaretle/Kaldır</translation>
    </message>
    <message>
        <source>Add/Remove tags to list</source>
        <translation>Listeye etiket ekle/çıkar</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Kapat</translation>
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
<context>
    <name>ExportProgressDialog</name>
    <message>
        <source>Exporting</source>
        <translation>Dışa Aktarılıyor</translation>
    </message>
    <message>
        <source>Exporting to File</source>
        <translation>Dosyaya aktarılıyor</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>İptal</translation>
    </message>
</context>
<context>
    <name>LineStyleChooser</name>
    <message>
        <source>Form</source>
        <translation>Çizgi Biçimi</translation>
    </message>
</context>
<context>
    <name>LineStyleWidget</name>
    <message>
        <source>Line</source>
        <translation>Çizgi</translation>
    </message>
    <message>
        <source>StepLeft</source>
        <translation>Sola Basamak</translation>
    </message>
    <message>
        <source>StepRight</source>
        <translation>Sağa Basamak</translation>
    </message>
    <message>
        <source>StepCenter</source>
        <translation>Ortaya Basamak</translation>
    </message>
</context>
<context>
    <name>MTreeView</name>
    <message>
        <source>Delete</source>
        <translation>Sil</translation>
    </message>
</context>
<context>
    <name>MyQCPlotWidget</name>
    <message>
        <source>&lt;table style="height: 40px;" width="150"&gt;&lt;tbody&gt;&lt;tr&gt;&lt;td&gt;&lt;strong&gt;&lt;span style="font-size: 11px; color: #4a4a4a;"&gt;%1&lt;/span&gt;&lt;/strong&gt;&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;&lt;span style="background-color: #ccff90; color: #000; display: inline-block; font-weight: bold;"&gt;Value&amp;nbsp;&lt;/span&gt; &lt;strong&gt;&amp;nbsp; &lt;span style="font-weight: bold;"&gt;%2&lt;/span&gt;&lt;/strong&gt;&lt;/td&gt;&lt;/tr&gt;&lt;/tbody&gt;&lt;/table&gt;</source>
        <translation>&lt;table style="height: 40px;" width="150"&gt;&lt;tbody&gt;&lt;tr&gt;&lt;td&gt;&lt;strong&gt;&lt;span style="font-size: 11px; color: #4a4a4a;"&gt;%1&lt;/span&gt;&lt;/strong&gt;&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;&lt;span style="background-color: #ccff90; color: #000; display: inline-block; font-weight: bold;"&gt;Değer&amp;nbsp;&lt;/span&gt; &lt;strong&gt;&amp;nbsp; &lt;span style="font-weight: bold;"&gt;%2&lt;/span&gt;&lt;/strong&gt;&lt;/td&gt;&lt;/tr&gt;&lt;/tbody&gt;&lt;/table&gt;</translation>
    </message>
</context>
<context>
    <name>NavBar</name>
    <message>
        <source>Options...</source>
        <translation>Seçenekler...</translation>
    </message>
</context>
<context>
    <name>NavBarOptionsDialog</name>
    <message>
        <source>Navigation pane options</source>
        <translation>Gezinti bölmesi seçenekleri</translation>
    </message>
    <message>
        <source>Display buttons in this order</source>
        <translation>Düğmeleri bu sırada göster</translation>
    </message>
    <message>
        <source>Move up</source>
        <translation>Yukarı taşı</translation>
    </message>
    <message>
        <source>Move down</source>
        <translation>Aşağı taşı</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Sıfırla</translation>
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
    <name>PlotterWidget</name>
    <message>
        <source>Form</source>
        <translation>Grafik</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Tarih</translation>
    </message>
    <message>
        <source>Tag Value</source>
        <translation>Etiket Değeri</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>averages for </source>
        <translation>ortalamaları: </translation>
    </message>
    <message>
        <source>sums for </source>
        <translation>toplamları: </translation>
    </message>
    <message>
        <source>maximums for </source>
        <translation>en büyükleri: </translation>
    </message>
    <message>
        <source>minimums for </source>
        <translation>en küçükleri: </translation>
    </message>
    <message>
        <source>medians for </source>
        <translation>ortancaları: </translation>
    </message>
    <message>
        <source>changes for </source>
        <translation>değişimleri: </translation>
    </message>
    <message>
        <source>Logs for </source>
        <translation>Kayıtlar: </translation>
    </message>
    <message>
        <source>Mınute </source>
        <translation>Dakikalık </translation>
    </message>
    <message>
        <source>Hourly </source>
        <translation>Saatlik </translation>
    </message>
    <message>
        <source>Dailly </source>
        <translation>Günlük </translation>
    </message>
    <message>
        <source>Weekly </source>
        <translation>Haftalık </translation>
    </message>
    <message>
        <source>Monthly </source>
        <translation>Aylık </translation>
    </message>
    <message>
        <source>Yearly </source>
        <translation>Yıllık </translation>
    </message>
    <message>
        <source>Save Chart</source>
        <translation>Grafiği Kaydet</translation>
    </message>
    <message>
        <source>Images (*.png *.jpg *.bmp *.pdf)</source>
        <translation>Resimler (*.png *.jpg *.bmp *.pdf)</translation>
    </message>
</context>
<context>
    <name>QFileDialog</name>
    <message>
        <source>%1 already exists.
Do you want to replace it?</source>
        <translation>%1 zaten var.
Değiştirmek istiyor musunuz?</translation>
    </message>
</context>
<context>
    <name>ReportEngine</name>
    <message>
        <source>There is no report to export.</source>
        <translation>Dışa aktarılacak rapor yok.</translation>
    </message>
    <message>
        <source>The report has more rows or columns than a spreadsheet holds.</source>
        <translation>Raporda bir çalışma sayfasının alabileceğinden fazla satır ya da sütun var.</translation>
    </message>
    <message>
        <source>No file name given.</source>
        <translation>Dosya adı verilmedi.</translation>
    </message>
    <message>
        <source>The spreadsheet could not be started.</source>
        <translation>Çalışma sayfası oluşturulamadı.</translation>
    </message>
    <message>
        <source>The spreadsheet could not be written completely (is the disk full?).</source>
        <translation>Çalışma sayfası tam yazılamadı (disk dolu mu?).</translation>
    </message>
    <message>
        <source>The file could not be written.</source>
        <translation>Dosya yazılamadı.</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Zaman</translation>
    </message>
    <message>
        <source>Tag</source>
        <translation>Etiket</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Değer</translation>
    </message>
    <message>
        <source>This program cannot write spreadsheet files.</source>
        <translation>Bu program çalışma sayfası dosyası yazamaz.</translation>
    </message>
    <message>
        <source>Unknown export format.</source>
        <translation>Bilinmeyen dışa aktarma biçimi.</translation>
    </message>
    <message>
        <source>History needs PostgreSQL: this project&apos;s database is SQLite, so no tag, alarm or event history is kept and trends and reports stay empty</source>
        <translation>Geçmiş kayıtlar PostgreSQL ister: bu projenin veritabanı SQLite olduğundan etiket, alarm ve olay geçmişi tutulmaz; trendler ve raporlar boş kalır</translation>
    </message>
</context>
<context>
    <name>ReportWidget</name>
    <message>
        <source>Form</source>
        <translation>Rapor</translation>
    </message>
    <message>
        <source>#page_0 { background-color: rgb(243, 243, 243); }</source>
        <translation>#page_0 { background-color: rgb(243, 243, 243); }</translation>
    </message>
    <message>
        <source>background-color: #3a9cae;</source>
        <translation>background-color: #3a9cae;</translation>
    </message>
    <message>
        <source>Halvoren Report Desk</source>
        <translation>Halvoren Rapor Masası</translation>
    </message>
    <message>
        <source>color: white;</source>
        <translation>color: white;</translation>
    </message>
    <message>
        <source>TagLogs</source>
        <translation>Etiket Kayıtları</translation>
    </message>
    <message>
        <source>AlarmLogs</source>
        <translation>Alarm Kayıtları</translation>
    </message>
    <message>
        <source>EventLogs</source>
        <translation>Olay Kayıtları</translation>
    </message>
    <message>
        <source>border-image: url(:/images/logo.png);</source>
        <translation>border-image: url(:/images/logo.png);</translation>
    </message>
    <message>
        <source>background-color: #424242; color: white;</source>
        <translation>background-color: #424242; color: white;</translation>
    </message>
    <message>
        <source>     TAG LOGS</source>
        <translation>     ETİKET KAYITLARI</translation>
    </message>
    <message>
        <source>Tags Under
 Stations</source>
        <translation>İstasyonlardaki
 Etiketler</translation>
    </message>
    <message>
        <source>All Tags</source>
        <translation>Tüm Etiketler</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Geri</translation>
    </message>
    <message>
        <source>Filter</source>
        <translation>Süz</translation>
    </message>
    <message>
        <source>Hide channels with no station name</source>
        <translation>İstasyon adı olmayan kanalları gizle</translation>
    </message>
    <message>
        <source>Filter By</source>
        <translation>Süzme Ölçütü</translation>
    </message>
    <message>
        <source>Tag ID</source>
        <translation>Etiket No</translation>
    </message>
    <message>
        <source>Tag Name</source>
        <translation>Etiket Adı</translation>
    </message>
    <message>
        <source>Poll Frequency</source>
        <translation>Okuma Sıklığı</translation>
    </message>
    <message>
        <source>Channel Name</source>
        <translation>Kanal Adı</translation>
    </message>
    <message>
        <source>Device Address</source>
        <translation>Cihaz Adresi</translation>
    </message>
    <message>
        <source>Variable Address</source>
        <translation>Değişken Adresi</translation>
    </message>
    <message>
        <source>Variable Size</source>
        <translation>Değişken Boyutu</translation>
    </message>
    <message>
        <source>Variable Type</source>
        <translation>Değişken Türü</translation>
    </message>
    <message>
        <source>Macro</source>
        <translation>Makro</translation>
    </message>
    <message>
        <source>Channel ID</source>
        <translation>Kanal No</translation>
    </message>
    <message>
        <source>Is Logging</source>
        <translation>Kaydediliyor</translation>
    </message>
    <message>
        <source>PriLevel</source>
        <translation>Öncelik</translation>
    </message>
    <message>
        <source>TagType</source>
        <translation>Etiket Türü</translation>
    </message>
    <message>
        <source>ScheduleIndex</source>
        <translation>Zamanlama Sırası</translation>
    </message>
    <message>
        <source>LoggingFrequency</source>
        <translation>Kayıt Sıklığı</translation>
    </message>
    <message>
        <source>LoggingMethod</source>
        <translation>Kayıt Yöntemi</translation>
    </message>
    <message>
        <source>R1</source>
        <translation>O1</translation>
    </message>
    <message>
        <source>R2</source>
        <translation>O2</translation>
    </message>
    <message>
        <source>W1</source>
        <translation>Y1</translation>
    </message>
    <message>
        <source>W2</source>
        <translation>Y2</translation>
    </message>
    <message>
        <source>Keywords</source>
        <translation>Anahtar Sözcükler</translation>
    </message>
    <message>
        <source>Enabled</source>
        <translation>Etkin</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Açıklama</translation>
    </message>
    <message>
        <source>Unitname</source>
        <translation>Birim</translation>
    </message>
    <message>
        <source>Hide tags with empty field</source>
        <translation>Alanı boş etiketleri gizle</translation>
    </message>
    <message>
        <source>Add Selected Tags</source>
        <translation>Seçili Etiketleri Ekle</translation>
    </message>
    <message>
        <source>Clear List</source>
        <translation>Listeyi Temizle</translation>
    </message>
    <message>
        <source>Start Reporting</source>
        <translation>Raporlamayı Başlat</translation>
    </message>
    <message>
        <source>#widget_valueAxis { background-color: #FF9800; }</source>
        <translation>#widget_valueAxis { background-color: #FF9800; }</translation>
    </message>
    <message>
        <source>Value Axis</source>
        <translation>Değer Ekseni</translation>
    </message>
    <message>
        <source>Fixed Bwn</source>
        <translation>Sabit Aralık</translation>
    </message>
    <message>
        <source>Dynamic </source>
        <translation>Değişken </translation>
    </message>
    <message>
        <source>User  </source>
        <translation>Kullanıcı  </translation>
    </message>
    <message>
        <source>Save 
Chart</source>
        <translation>Grafiği
Kaydet</translation>
    </message>
    <message>
        <source>Table
View</source>
        <translation>Tablo
Görünümü</translation>
    </message>
    <message>
        <source>#widget_stats { background-color: #E65100; }</source>
        <translation>#widget_stats { background-color: #E65100; }</translation>
    </message>
    <message>
        <source>All Data</source>
        <translation>Tüm Veriler</translation>
    </message>
    <message>
        <source>Statistics</source>
        <translation>İstatistikler</translation>
    </message>
    <message>
        <source>Minutes</source>
        <translation>Dakikalık</translation>
    </message>
    <message>
        <source>Hourly</source>
        <translation>Saatlik</translation>
    </message>
    <message>
        <source>Daily</source>
        <translation>Günlük</translation>
    </message>
    <message>
        <source>Weekly</source>
        <translation>Haftalık</translation>
    </message>
    <message>
        <source>Monthly</source>
        <translation>Aylık</translation>
    </message>
    <message>
        <source>Yearly</source>
        <translation>Yıllık</translation>
    </message>
    <message>
        <source>Averages</source>
        <translation>Ortalamalar</translation>
    </message>
    <message>
        <source>Sums</source>
        <translation>Toplamlar</translation>
    </message>
    <message>
        <source>Maximums</source>
        <translation>En Büyükler</translation>
    </message>
    <message>
        <source>Minimums</source>
        <translation>En Küçükler</translation>
    </message>
    <message>
        <source>Medians</source>
        <translation>Ortancalar</translation>
    </message>
    <message>
        <source>Changes</source>
        <translation>Değişimler</translation>
    </message>
    <message>
        <source>Within the Last</source>
        <translation>Son</translation>
    </message>
    <message>
        <source>Interval</source>
        <translation>Aralık</translation>
    </message>
    <message>
        <source>On Time/Date</source>
        <translation>Zamanda/Tarihte</translation>
    </message>
    <message>
        <source>Between:</source>
        <translation>Arasında:</translation>
    </message>
    <message>
        <source>dd.MM.yyyy hh:mm</source>
        <translation>dd.MM.yyyy hh:mm</translation>
    </message>
    <message>
        <source>and</source>
        <translation>ile</translation>
    </message>
    <message>
        <source>Hours</source>
        <translation>Saat</translation>
    </message>
    <message>
        <source>Days</source>
        <translation>Gün</translation>
    </message>
    <message>
        <source>Weeks</source>
        <translation>Hafta</translation>
    </message>
    <message>
        <source>Months</source>
        <translation>Ay</translation>
    </message>
    <message>
        <source>Years</source>
        <translation>Yıl</translation>
    </message>
    <message>
        <source>hh:00 / dd.MM.yyyy</source>
        <translation>hh:00 / dd.MM.yyyy</translation>
    </message>
    <message>
        <source>Minute</source>
        <translation>Dakika</translation>
    </message>
    <message>
        <source>Hour</source>
        <translation>Saat</translation>
    </message>
    <message>
        <source>Day</source>
        <translation>Gün</translation>
    </message>
    <message>
        <source>Week</source>
        <translation>Hafta</translation>
    </message>
    <message>
        <source>Month</source>
        <translation>Ay</translation>
    </message>
    <message>
        <source>Year</source>
        <translation>Yıl</translation>
    </message>
    <message>
        <source>This        + </source>
        <translation>Bu        + </translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Uygula</translation>
    </message>
    <message>
        <source>&lt;&lt;</source>
        <translation>&lt;&lt;</translation>
    </message>
    <message>
        <source>Records</source>
        <translation>Kayıtlar</translation>
    </message>
    <message>
        <source>&gt;&gt;</source>
        <translation>&gt;&gt;</translation>
    </message>
    <message>
        <source>Export to Excel</source>
        <translation>Excel'e aktar</translation>
    </message>
    <message>
        <source>border: none; background: none; color: black; font-family: Arial; font-size: 12px;</source>
        <translation>border: none; background: none; color: black; font-family: Arial; font-size: 12px;</translation>
    </message>
    <message>
        <source>Export to CSV</source>
        <translation>CSV'ye aktar</translation>
    </message>
    <message>
        <source>Export to Html</source>
        <translation>Html'ye aktar</translation>
    </message>
    <message>
        <source>Export to Xml</source>
        <translation>Xml'e aktar</translation>
    </message>
    <message>
        <source>&lt;

S
a
v
e
d

F
i
l
t
e
r
s

&gt;</source>
        <translation>&lt;

K
a
y
i
t
l
i

S
ü
z
g
e
ç
l
e
r

&gt;</translation>
    </message>
    <message>
        <source>background: transparent; border: none;</source>
        <translation>background: transparent; border: none;</translation>
    </message>
    <message>
        <source>     ALARM LOGS</source>
        <translation>     ALARM KAYITLARI</translation>
    </message>
    <message>
        <source>Apply Filter</source>
        <translation>Süzgeci Uygula</translation>
    </message>
    <message>
        <source>     EVENT LOGS</source>
        <translation>     OLAY KAYITLARI</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Seçenekler</translation>
    </message>
    <message>
        <source>Connect Project</source>
        <translation>Projeye Bağlan</translation>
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
    <message>
        <source>Zentriplex Reporter v%1 </source>
        <translation>Zentriplex Raporlayıcı v%1 </translation>
    </message>
    <message>
        <source>Database Error</source>
        <translation>Veritabanı Hatası</translation>
    </message>
    <message>
        <source>Cannot init project database : %1</source>
        <translation>Proje veritabanı açılamadı : %1</translation>
    </message>
    <message>
        <source>Saved Filters</source>
        <translation>Kayıtlı Süzgeçler</translation>
    </message>
    <message>
        <source>Alarm Filter</source>
        <translation>Alarm Süzgeci</translation>
    </message>
    <message>
        <source>Alarm Columns</source>
        <translation>Alarm Sütunları</translation>
    </message>
    <message>
        <source>Time Interval</source>
        <translation>Zaman Aralığı</translation>
    </message>
    <message>
        <source>Station Name</source>
        <translation>İstasyon Adı</translation>
    </message>
    <message>
        <source>Double click to select a station!</source>
        <translation>İstasyon seçmek için çift tıklayın!</translation>
    </message>
    <message>
        <source>Zentriplex Reporter v%1 - %2</source>
        <translation>Zentriplex Raporlayıcı v%1 - %2</translation>
    </message>
    <message>
        <source>not connected</source>
        <translation>bağlı değil</translation>
    </message>
    <message>
        <source>%1 on %2:%3</source>
        <translation>%1 (%2:%3)</translation>
    </message>
    <message>
        <source>%1 on %2</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>Save File</source>
        <translation>Dosyayı Kaydet</translation>
    </message>
    <message>
        <source>Cleaning finished</source>
        <translation>Temizlik bitti</translation>
    </message>
    <message>
        <source>Selected logs cleaned</source>
        <translation>Seçili kayıtlar temizlendi</translation>
    </message>
    <message>
        <source>Cleaning failed</source>
        <translation>Temizlik başarısız</translation>
    </message>
    <message>
        <source>Could not clean: %1</source>
        <translation>Temizlenemedi: %1</translation>
    </message>
    <message>
        <source>Report Desk</source>
        <translation>Rapor Masası</translation>
    </message>
    <message>
        <source>Language update will take effect after restart</source>
        <translation>Dil değişikliği yeniden başlatınca geçerli olur</translation>
    </message>
    <message>
        <source>No tags selected ! </source>
        <translation>Etiket seçilmedi ! </translation>
    </message>
    <message>
        <source>No criteria is entered ! </source>
        <translation>Ölçüt girilmedi ! </translation>
    </message>
    <message>
        <source>The filter text is not valid: "&amp;" and "|" need a word on each side.</source>
        <translation>Süzgeç metni geçersiz: "&amp;" ve "|" işaretlerinin iki yanında birer sözcük olmalı.</translation>
    </message>
    <message>
        <source>Chart
View</source>
        <translation>Grafik
Görünümü</translation>
    </message>
    <message>
        <source>No more data</source>
        <translation>Başka veri yok</translation>
    </message>
    <message>
        <source>No more new data on this interval</source>
        <translation>Bu aralıkta daha yeni veri yok</translation>
    </message>
    <message>
        <source>No more previous data on this interval</source>
        <translation>Bu aralıkta daha eski veri yok</translation>
    </message>
    <message>
        <source>Log Id</source>
        <translation>Kayıt No</translation>
    </message>
    <message>
        <source>Alarm Definition</source>
        <translation>Alarm Tanımı</translation>
    </message>
    <message>
        <source>Data Value</source>
        <translation>Veri Değeri</translation>
    </message>
    <message>
        <source>Trigger Time</source>
        <translation>Tetiklenme Zamanı</translation>
    </message>
    <message>
        <source>Acknowledge Time</source>
        <translation>Onay Zamanı</translation>
    </message>
    <message>
        <source>Recover Time</source>
        <translation>Düzelme Zamanı</translation>
    </message>
    <message>
        <source>Log Time</source>
        <translation>Kayıt Zamanı</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Zaman</translation>
    </message>
    <message>
        <source>User Name</source>
        <translation>Kullanıcı Adı</translation>
    </message>
    <message>
        <source>IP Address</source>
        <translation>IP Adresi</translation>
    </message>
    <message>
        <source>Event</source>
        <translation>Olay</translation>
    </message>
    <message>
        <source>State</source>
        <translation>Durum</translation>
    </message>
    <message>
        <source>Tag</source>
        <translation>Etiket</translation>
    </message>
    <message>
        <source>The report could not be read:
%1</source>
        <translation>Rapor okunamadı:
%1</translation>
    </message>
    <message>
        <source>Export Error</source>
        <translation>Dışa Aktarma Hatası</translation>
    </message>
    <message>
        <source>Could not write %1:
%2</source>
        <translation>%1 yazılamadı:
%2</translation>
    </message>
    <message>
        <source>Excell File (*.xlsx)</source>
        <translation>Excel Dosyası (*.xlsx)</translation>
    </message>
    <message>
        <source>CSV File (*.csv)</source>
        <translation>CSV Dosyası (*.csv)</translation>
    </message>
    <message>
        <source>HTML File (*.html)</source>
        <translation>HTML Dosyası (*.html)</translation>
    </message>
    <message>
        <source>XML File (*.xml)</source>
        <translation>XML Dosyası (*.xml)</translation>
    </message>
</context>
<context>
    <name>SavedFilters</name>
    <message>
        <source>SavedFilters</source>
        <translation>Kayıtlı Süzgeçler</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>background-color: rgb(255, 255, 255);</source>
        <translation>background-color: rgb(255, 255, 255);</translation>
    </message>
</context>
<context>
    <name>TimeIntervalWidget</name>
    <message>
        <source>Form</source>
        <translation>Zaman Aralığı</translation>
    </message>
    <message>
        <source>Within the last</source>
        <translation>Son</translation>
    </message>
    <message>
        <source>Minutes</source>
        <translation>Dakika</translation>
    </message>
    <message>
        <source>Hours</source>
        <translation>Saat</translation>
    </message>
    <message>
        <source>Days</source>
        <translation>Gün</translation>
    </message>
    <message>
        <source>Weeks</source>
        <translation>Hafta</translation>
    </message>
    <message>
        <source>Months</source>
        <translation>Ay</translation>
    </message>
    <message>
        <source>Years</source>
        <translation>Yıl</translation>
    </message>
    <message>
        <source>More than ... ago</source>
        <translation>... öncesinden eski</translation>
    </message>
    <message>
        <source>Between</source>
        <translation>Arasında</translation>
    </message>
    <message>
        <source>dd.MM.yyyy hh:mm</source>
        <translation>dd.MM.yyyy hh:mm</translation>
    </message>
    <message>
        <source>and</source>
        <translation>ile</translation>
    </message>
</context>
<context>
    <name>reportdesk::DatabaseSettingsDialog</name>
    <message>
        <source>Database Settings</source>
        <translation>Veritabanı Ayarları</translation>
    </message>
    <message>
        <source>SQLite DB Name</source>
        <translation>SQLite Veritabanı Adı</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>PostgreSQL</source>
        <translation>PostgreSQL</translation>
    </message>
    <message>
        <source>Server Settings</source>
        <translation>Sunucu Ayarları</translation>
    </message>
    <message>
        <source>Project Database</source>
        <translation>Proje Veritabanı</translation>
    </message>
    <message>
        <source>ServerAdress</source>
        <translation>Sunucu Adresi</translation>
    </message>
    <message>
        <source>Database User Name</source>
        <translation>Veritabanı Kullanıcı Adı</translation>
    </message>
    <message>
        <source>Database User Password</source>
        <translation>Veritabanı Kullanıcı Parolası</translation>
    </message>
    <message>
        <source>Test Connection</source>
        <translation>Bağlantıyı Dene</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Tamam</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>İptal</translation>
    </message>
    <message>
        <source>Open DB File</source>
        <translation>Veritabanı Dosyası Aç</translation>
    </message>
    <message>
        <source>DB Files (*.db)</source>
        <translation>Veritabanı Dosyaları (*.db)</translation>
    </message>
    <message>
        <source>Ok..</source>
        <translation>Tamam..</translation>
    </message>
    <message>
        <source>Error ! : %1</source>
        <translation>Hata ! : %1</translation>
    </message>
</context>
</TS>
