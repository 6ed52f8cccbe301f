/*
 * Builds the Turkish texts that the station and the print server show for failures, waits and
 * refusals. `Reason` turns English failure reasons into Turkish using a constant table of
 * whole-text patterns. Those reasons come from the picture code, from the system and Qt, and from
 * SQLite. Most builders that take a reason pass it through `Reason` before putting it into a
 * Turkish sentence. The rest return fixed phrases, or fill %1, %2, ... with `QString::arg`. A few
 * are built from others: `JobFailed` and `JobColumn` start with `Job`'s label,
 * `FramingShowsTooMuch` goes through `JobFailed`, and `NoCropToSend` ends with `NothingSent`'s
 * sentence. Nothing is shared between calls except the constant table.
 */
#include "platform/messages.h"

#include <QRegularExpression>
#include <array>

namespace platform::msg {

namespace {

// One row of `Reason`'s table: an English reason pattern and the Turkish text that replaces it
// when the whole reason matches.
struct Wording {
  // The text is compiled as a regular expression, so a literal bracket must be escaped, as the
  // raw-string rows do. An unescaped bracket would become a capture group, and the row would then
  // match different text.
  const char* reported;  // the library's reason, a whole-text pattern
  const char* turkish;   // \1, \2, ... take what the pattern caught
};

// Reasons in brackets (the decoder's own detail) are worded in turn.
constexpr std::array kWordings{
    Wording{"the file does not exist", "dosya yok"},
    Wording{"this is not a file", "bu bir dosya değil"},
    Wording{"the file may not be read", "dosyayı okuma izni yok"},
    Wording{"the file is empty", "dosya boş"},
    Wording{"the file cannot be opened", "dosya açılamıyor"},
    Wording{"the file is truncated", "dosyanın sonu eksik"},
    Wording{"the picture has no pixels", "resimde hiç piksel yok"},
    Wording{R"((\d+) x (\d+) pixels is more than this system opens \(at most (\d+) megapixels\))",
            "\\1 x \\2 piksel, bu sistemin açabileceğinden büyük (en çok \\3 megapiksel)"},
    Wording{R"(not a readable JPEG \((.*)\))", "okunabilir bir JPEG değil (\\1)"},
    Wording{R"(not a readable PNG \((.*)\))", "okunabilir bir PNG değil (\\1)"},
    Wording{"not a readable camera raw file", "okunabilir bir RAW dosyası değil"},
    Wording{"camera raw: cannot develop the picture", "RAW dosyası: resim işlenemiyor"},
    Wording{"camera raw: (.*)", "RAW dosyası: \\1"},
    Wording{"not a picture in a format this system reads",
            "bu sistemin okuduğu biçimde bir resim değil"},
    Wording{R"(the picture cannot be read \((.*)\))", "resim okunamıyor (\\1)"},
    Wording{"the part asked for lies outside the picture", "istenen bölüm resmin dışında"},
    Wording{R"(not enough memory for (\d+) x (\d+) pixels)",
            "\\1 x \\2 piksel için bellek yetmiyor"},
    Wording{"the picture's size cannot be read", "resmin ölçüsü okunamıyor"},
    Wording{"there is no picture to save", "kaydedilecek resim yok"},
    Wording{R"(the extension names no picture format \((.*)\))",
            "dosya uzantısı bir resim biçimi belirtmiyor (\\1)"},
    Wording{R"(cannot write the JPEG \((.*)\))", "JPEG yazılamıyor (\\1)"},
    Wording{R"(cannot reduce by (-?\d+))", "\\1 kat küçültülemez"},
    Wording{"an empty part was asked for", "boş bir bölüm istendi"},
    Wording{"libpng cannot start", "libpng başlatılamıyor"},
    // The system's own words for a file it refuses, as Qt gives them.
    Wording{"Permission denied", "izin yok"},
    Wording{"No space left on device", "diskte yer kalmadı"},
    Wording{"Disk quota exceeded", "disk kotası doldu"},
    Wording{"Read-only file system", "dosya sistemi salt okunur"},
    Wording{"No such file or directory", "dosya ya da klasör yok"},
    Wording{"Is a directory", "bu bir klasör"},
    Wording{"Not a directory", "bu bir klasör değil"},
    Wording{"File exists", "dosya zaten var"},
    Wording{"Input/output error", "giriş/çıkış hatası"},
    Wording{"Too many open files", "çok fazla dosya açık"},
    Wording{"Address already in use", "adres kullanımda"},
    Wording{"Connection refused", "bağlantı reddedildi"},
    Wording{"Unknown error", "bilinmeyen hata"},
    // SQLite's own words.
    Wording{"database is locked", "veritabanı kilitli"},
    Wording{"unable to open database file", "veritabanı dosyası açılamıyor"},
    Wording{"attempt to write a readonly database",
            "salt okunur bir veritabanına yazılmak istendi"},
    Wording{"disk I/O error", "disk giriş/çıkış hatası"},
    Wording{"database or disk is full", "veritabanı ya da disk dolu"},
    Wording{"file is not a database", "dosya bir veritabanı değil"},
    Wording{"database disk image is malformed", "veritabanı dosyası bozuk"},
    Wording{"no such table: (.*)", "böyle bir tablo yok: \\1"},
    Wording{"no such column: (.*)", "böyle bir sütun yok: \\1"},
};

}  // namespace

// Turns an English reason into Turkish, or returns it unchanged when no row's pattern matches the
// whole text. Each captured part is translated again by a recursive call. For example, "not a
// readable JPEG (the file is truncated)" captures "the file is truncated", which becomes "dosyanın
// sonu eksik", giving "okunabilir bir JPEG değil (dosyanın sonu eksik)". Every pattern holds
// literal text besides its groups, so a capture is always shorter than the reason and the
// recursion ends. An empty reason matches no row and comes back empty.
QString Reason(const QString& reason) {
  // Rows are tried in table order and the first match wins, so a specific row must stand above a
  // general one. "camera raw: cannot develop the picture" gets its own wording only because its
  // row comes before "camera raw: (.*)".
  for (const Wording& w : kWordings) {
    // `anchoredPattern` makes the pattern match only the whole reason. "database is locked"
    // therefore translates, but "the database is locked now" is returned as it is.
    const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QString::fromUtf8(w.reported)));
    const QRegularExpressionMatch m = pattern.match(reason);
    if (!m.hasMatch()) continue;
    QString out = QString::fromUtf8(w.turkish);
    // Replaces the highest-numbered marker first. For "4000 x 3000 pixels is more than this system
    // opens (at most 50 megapixels)", group 3 is "50", then 2 is "3000", then 1 is "4000", giving
    // "4000 x 3000 piksel, bu sistemin açabileceğinden büyük (en çok 50 megapiksel)". Going
    // downward keeps \1 from eating the start of a two-digit marker such as \10.
    for (int i = m.lastCapturedIndex(); i >= 1; --i)
      out.replace(QStringLiteral("\\%1").arg(i), Reason(m.captured(i)));
    return out;
  }
  return reason;
}

// Names the file in quotes, then gives its translated reason. "a.jpg" with "the file is empty"
// gives: Fotoğraf dosyası "a.jpg": dosya boş.
QString PictureFile(const QString& file, const QString& reason) {
  return QStringLiteral("Fotoğraf dosyası \"%1\": %2").arg(file, Reason(reason));
}

// --- The station's photographs ----------------------------------------------

QString CorrectionNotWritten(const QString& error) {
  // The error comes first and is used as given, not passed through `Reason`. The Turkish note
  // follows on a new line.
  return error + QStringLiteral("\nDüzeltme yazılamadı; fotoğraf olduğu gibi bırakıldı.");
}

// Puts one error per line, then adds a closing sentence in singular form for exactly one error and
// plural form otherwise. An empty list gives only the plural sentence, starting with a newline.
QString PhotographsNotQueued(const QStringList& errors) {
  return errors.join(QLatin1Char('\n')) +
         (errors.size() == 1
              ? QStringLiteral("\nBu fotoğraf artık resim olarak açılamıyor; baskıya gönderilmedi.")
              : QStringLiteral("\nBu fotoğraflar artık resim olarak açılamıyor; baskıya "
                               "gönderilmedi."));
}

// --- The station's start ----------------------------------------------------

QString ChannelsAwaitDatabase() { return QStringLiteral("Kanallar bekleniyor: data.mdb kilitli"); }

// Says the database is held under another program's write lock and that retrying happens every
// second. The reason is translated before it goes into the brackets.
QString ChannelsAwaitDatabaseWhy(const QString& database, const QString& reason) {
  return QStringLiteral(
             "%1 başka bir programın yazma kilidinde (%2). Kanallar, yazıcı sıraları yazılınca "
             "gösterilecek; her saniye yeniden deneniyor.")
      .arg(database, Reason(reason));
}

// --- Print jobs -------------------------------------------------------------

QString Job(const QString& photo) {
  // An empty photo name gets a fixed label for a job without a photo, instead of an empty "Baskı
  // işi ".
  return photo.isEmpty() ? QStringLiteral("Fotoğraf adı olmayan baskı işi")
                         : QStringLiteral("Baskı işi %1").arg(photo);
}

// Prefixes the text with `Job`'s label, so an empty photo name still gives a readable subject.
QString JobFailed(const QString& photo, const QString& text) {
  return QStringLiteral("%1: %2").arg(Job(photo), text);
}

// Adds the column's name between the job label and the text. For example: "Baskı işi X: zoom
// sütunu: ...".
QString JobColumn(const QString& photo, const QString& column, const QString& text) {
  return QStringLiteral("%1: %2 sütunu: %3").arg(Job(photo), column, text);
}

// This and the phrases down to `GridWithoutCells` are lowercase clauses without a subject or full
// stop. They read as the tail of a longer sentence, such as the text after a column name.
QString PanelWithoutArea() { return QStringLiteral("0'dan büyük değil: panelin alanı yok"); }
QString LargerThanAnyPanel() { return QStringLiteral("istasyonun her panelinden büyük"); }
QString NotAZoom() {
  return QStringLiteral("bir yakınlaştırma değeri değil (0'dan büyük bir sayı olmalı)");
}
QString NotAPrintSizeDivisor() {
  return QStringLiteral("bir baskı ölçüsü böleni değil (0 ya da 0'dan büyük bir sayı olmalı)");
}
QString NotAPrintSize() { return QStringLiteral("0'dan büyük bir baskı ölçüsü değil"); }
QString LargerThanAnyPrint() { return QStringLiteral("her baskıdan büyük"); }
// The width is in tenths of a millimetre, so 1500 stands for a print 150 mm wide.
QString PrintWithoutPixelAcross(int tenths) {
  return QStringLiteral("genişliği %1 onda bir milimetre olan baskıda hiç piksel bırakmıyor")
      .arg(tenths);
}
QString PrintWithoutPixelDown(int tenths) {
  return QStringLiteral("yüksekliği %1 onda bir milimetre olan baskıda hiç piksel bırakmıyor")
      .arg(tenths);
}
// Both numbers arrive already formatted as text and are inserted unchanged.
QString EnlargesBeyond(const QString& pixels, const QString& most) {
  return QStringLiteral("fotoğrafı %1 piksel genişliğe büyütüyor, en çok %2 olabilir")
      .arg(pixels, most);
}
QString NotAGamma() {
  return QStringLiteral("bir gama değeri değil (0'dan büyük bir sayı olmalı)");
}
// The channel's name is inserted as given, without quotes.
QString PageWithoutPixels(const QString& channel) {
  return QStringLiteral("%1 kanalının sayfasında hiç piksel bırakmıyor").arg(channel);
}
QString GridWithoutCells(const QString& channel) {
  return QStringLiteral("%1 kanalının ızgarasında hiç hücre bırakmıyor").arg(channel);
}

// The multi-string `arg` fills %1 to %3 with the three framing values. Each later single `arg`
// fills the lowest marker still left, so the calls must stay in the order %4 to %10. With a shown
// size of 3000 x 2000, a print of 1000 x 800 and factor 2, the tail reads "3000 x 2000 piksel
// gösteriyor, baskının 1000 x 800 pikselinin 2 katından fazla".
QString FramingShowsTooMuch(const QString& photo, const Framing& f, QSize shown, int factor,
                            QSize print) {
  return JobFailed(photo, QStringLiteral("kadraj (zoom %1, printersagsol %2, printeraltust %3, "
                                         "panelw %4, panelh %5 sütunları) %6 x %7 piksel "
                                         "gösteriyor, baskının %8 x %9 pikselinin %10 katından "
                                         "fazla")
                              .arg(f.zoom, f.printersagsol, f.printeraltust)
                              .arg(f.panelw)
                              .arg(f.panelh)
                              .arg(shown.width())
                              .arg(shown.height())
                              .arg(print.width())
                              .arg(print.height())
                              .arg(factor));
}

// --- The print queue and the server's journal ------------------------------

QString QueueRow(int kimlik, const QString& photo, const QString& channel) {
  // The photo and channel parts are added only when they are non-empty. `kimlik` 42 with photo
  // "A.jpg" and no channel gives "kuyruk satırı 42, fotoğraf A.jpg".
  QString text = QStringLiteral("kuyruk satırı %1").arg(kimlik);
  if (!photo.isEmpty()) text += QStringLiteral(", fotoğraf %1").arg(photo);
  if (!channel.isEmpty()) text += QStringLiteral(", kanal \"%1\"").arg(channel);
  return text;
}

// Tells the user that the job has left the queue but may not have printed, and asks for it to be
// sent again if nothing came out.
QString RowNotReadBack(const QString& row) {
  return QStringLiteral(
             "Bu işin bir sayfası hasarlı bir biriktirme dosyasından geri okunamıyor: %1. İş "
             "baskı kuyruğundan çıktı, basılmamış olabilir. Çıkmadıysa yeniden gönderin.")
      .arg(row);
}

QString CopiesOfRow(const QString& row, int copies) {
  // Appends the copy count only when it is above zero. With zero or a negative count the row text
  // comes back unchanged.
  return copies > 0 ? QStringLiteral("%1, %2 kopya").arg(row).arg(copies) : row;
}

// Separates the lost copies from the `copiesLeft` copies still queued, so the user resends only
// the lost ones.
QString CopiesNotReadBack(const QString& row, int copiesLeft) {
  return QStringLiteral(
             "Bu işin bir sheet sayfası hasarlı bir biriktirme dosyasından geri okunamıyor: %1. "
             "Bu kopyalar baskı kuyruğundan çıktı, basılmamış olabilir; işin kalan %2 kopyası "
             "kuyrukta ve basılacak. Çıkmadıysa yalnız bu kopyaları yeniden gönderin.")
      .arg(row)
      .arg(copiesLeft);
}

// Explains that printed jobs stay in the queue until it can be changed, and that nothing else
// prints meanwhile. The reason is translated.
QString QueueCannotChange(const QString& database, const QString& reason) {
  return QStringLiteral(
             "%1 dosyasındaki baskı kuyruğu şu anda değiştirilemiyor (%2). Basılmış işler, "
             "kuyruk değiştirilebilir olur olmaz kuyruktan çıkar; o zamana kadar başka bir şey "
             "basılmaz.")
      .arg(database, Reason(reason));
}

// Writing and reading failures of the journal get separate sentences; both translate the reason.
QString JournalCannotWrite(const QString& journal, const QString& reason) {
  return QStringLiteral("Baskı sunucusunun günlük dosyası %1 yazılamıyor: %2")
      .arg(journal, Reason(reason));
}

QString JournalCannotRead(const QString& journal, const QString& reason) {
  return QStringLiteral("Baskı sunucusunun günlük dosyası %1 okunamıyor: %2")
      .arg(journal, Reason(reason));
}

// Used when the journal file is absent. The damaged-journal case below has its own wording with
// the same shape.
QString JournalMissingCopyUsed(const QString& journal, const QString& copy) {
  return QStringLiteral("Baskı sunucusunun günlük dosyası %1 yok; yerine kopyası %2 kullanılıyor.")
      .arg(journal, copy);
}

QString JournalDamagedCopyUsed(const QString& journal, const QString& copy) {
  return QStringLiteral(
             "Baskı sunucusunun günlük dosyası %1 hasarlı; yerine kopyası %2 kullanılıyor.")
      .arg(journal, copy);
}

// Warns that jobs printed just before the journal and its copy were written may print again.
QString JournalAndCopyLost(const QString& journal) {
  return QStringLiteral(
             "Baskı sunucusunun günlük dosyası %1 ve kopyası hasarlı ya da yok; bunlar "
             "yazılmadan hemen önce basılan işler yeniden basılabilir.")
      .arg(journal);
}

// The list's path and the translated reason follow a fixed prefix.
QString RowListCannotCreate(const QString& list, const QString& reason) {
  return QStringLiteral("Belgenin satır listesi %1 oluşturulamıyor: %2").arg(list, Reason(reason));
}

// Asks for resending only if the jobs were not printed, since their pages were in the missing
// spool file.
QString SpoolFileMissing(const QString& spool) {
  return QStringLiteral(
             "Biriktirme dosyası %1 bulunamıyor; içindeki sayfalar basılamaz. Sayfaları bu "
             "dosyada olup baskı kuyruğundan çıkmış işler ayrıca bildiriliyor: basılmadıysa "
             "onları yeniden gönderin.")
      .arg(spool);
}

// --- The database -----------------------------------------------------------

QString DatabaseNotWritable(const QString& database, const QString& reason) {
  // Tells the user to give this user write permission on the file and then restart. The reason is
  // translated first.
  return QStringLiteral(
             "'%1' veritabanına bu kullanıcı yazamıyor (%2): programlar baskı "
             "kuyruğunu bu dosyaya yazar. Dosyaya bu kullanıcı için yazma izni verip "
             "programı yeniden başlatın.")
      .arg(database, Reason(reason));
}

// Tells the user to delete the shared-memory file, since the program makes a new one when it
// opens.
QString DatabaseSharedMemoryReadOnly(const QString& file) {
  return QStringLiteral(
             "'%1' veritabanının ortak bellek dosyası bu kullanıcı için salt okunur; "
             "onunla veritabanına hiçbir şey yazılamaz. İki programı da kapatıp bu "
             "dosyayı silin (program açılırken yenisini yapar) ve programı yeniden "
             "başlatın.")
      .arg(file);
}

// Unlike the shared-memory case, tells the user not to delete the WAL file, because the last
// records written may be in it.
QString DatabaseWalReadOnly(const QString& file) {
  return QStringLiteral(
             "'%1' veritabanının WAL günlüğü bu kullanıcı için salt okunur. İki "
             "programı da kapatıp bu dosyaya bu kullanıcı için yazma izni verin ve "
             "programı yeniden başlatın; dosyayı silmeyin, son yazılan kayıtlar onda "
             "olabilir.")
      .arg(file);
}

// --- Settings files ---------------------------------------------------------

QString SettingsLineNotInCp1254(const QString& file, const QString& line) {
  // Quotes the offending line and names the file's Turkish Windows code page, Windows-1254, as the
  // encoding it cannot be written in.
  return QStringLiteral(
             "Ayar dosyası '%1' yazılamıyor: '%2' satırı, dosyanın Windows-1254 "
             "(Türkçe Windows) kodlamasında yazılamayan bir karakter içeriyor")
      .arg(file, line);
}

// --- Printing ---------------------------------------------------------------

QString PaperCodeWithoutSize(int code, const QString& setupFile, const QString& printer) {
  // An empty setup file name shifts the wording to the named printer's setting. Otherwise the
  // setup file itself is named.
  const QString where = setupFile.isEmpty()
                            ? QStringLiteral("\"%1\" yazıcısının ayarı").arg(printer)
                            : QStringLiteral("Kurulum dosyası \"%1\"").arg(setupFile);
  // %2 appears twice and `arg` fills both places with the same code. The text explains that the
  // document was held back so it would not print on other paper.
  return QStringLiteral(
             "%1 kağıdı %2 koduyla belirtiyor; %2 standart bir kağıt kodu değil ve "
             "kağıdın eni ile boyu verilmemiş. Belge başka bir kağıda basılmasın diye "
             "basılmadı: kanalın yazıcısını ve kağıdını yeniden seçip kaydedin.")
      .arg(where, QString::number(code));
}

// --- Printing ----------------------------------------------------------------

QString PrintServerUnreachable(const QString& server) {
  // This and the builders that follow quote printers and documents in double quotes, and files and
  // servers without quotes.
  return QStringLiteral("Yazdırma sunucusuna (%1) ulaşılamıyor.").arg(server);
}
// Only the read failure carries a translated reason; the write failure below has none.
QString PrintFileCannotRead(const QString& file, const QString& reason) {
  return QStringLiteral("Baskı dosyası %1 okunamıyor: %2").arg(file, Reason(reason));
}
QString PrintFileCannotWrite(const QString& file) {
  return QStringLiteral("Baskı dosyası %1 yazılamıyor.").arg(file);
}
QString PrintFileCannotCompress() {
  return QStringLiteral("Baskı dosyasının pikselleri sıkıştırılamıyor.");
}
// Fills four markers in turn: document, printer, what went wrong, and the scheduler's own text in
// brackets.
QString PrintingFailed(const QString& document, const QString& printer, const QString& what,
                       const QString& scheduler) {
  return QStringLiteral("\"%1\" belgesi \"%2\" yazıcısında basılamadı: %3 (%4)")
      .arg(document, printer, what, scheduler);
}
// Short lowercase clauses without a full stop, so they can sit inside another sentence.
QString JobRefused() { return QStringLiteral("iş reddedildi"); }
QString DocumentNotStarted() { return QStringLiteral("belge başlatılamadı"); }
QString DocumentNotSent() { return QStringLiteral("belge gönderilemedi"); }
QString DocumentNotAccepted() { return QStringLiteral("belge kabul edilmedi"); }
// Names the server when the printer is missing there; `PrinterNotInstalled` below gives the same
// text without a server.
QString PrinterNotInstalledOn(const QString& printer, const QString& server) {
  return QStringLiteral("\"%1\" yazıcısı %2 yazdırma sunucusunda kurulu değil.")
      .arg(printer, server);
}
QString PrinterNotInstalled(const QString& printer) {
  return QStringLiteral("\"%1\" yazıcısı kurulu değil.").arg(printer);
}
// The server's reason is inserted as given, without going through `Reason`.
QString PrintServerTellsNothing(const QString& server, int job, const QString& reason) {
  return QStringLiteral("Yazdırma sunucusu %1, %2 numaralı iş hakkında bilgi vermiyor: %3")
      .arg(server)
      .arg(job)
      .arg(reason);
}
// Same shape as the message above, for a failed cancel; the reason is again used as given.
QString PrintServerCannotCancel(const QString& server, int job, const QString& reason) {
  return QStringLiteral("Yazdırma sunucusu %1, %2 numaralı işi iptal edemiyor: %3")
      .arg(server)
      .arg(job)
      .arg(reason);
}
QString NoDefaultPrinter() { return QStringLiteral("Seçili bir varsayılan yazıcı yok."); }
// The index is shown as a plain number.
QString PrinterIndexOutOfRange(int index) {
  return QStringLiteral("Yazıcı sırası %1, yazıcı listesinin dışında.").arg(index);
}
QString PrintingInProgress() { return QStringLiteral("Zaten bir belge basılıyor."); }
// The asked text opens the sentence, so a capitalised noun phrase such as the ones below reads
// naturally there.
QString NotPrinting(const QString& asked) {
  return QStringLiteral("%1: yazıcı şu anda bir belge basmıyor.").arg(asked);
}
// Capitalised noun phrases naming an operation, without a full stop.
QString AskedNewPage() { return QStringLiteral("Yeni sayfa"); }
QString AskedFlushPage() { return QStringLiteral("Sayfanın yazılması"); }
QString AskedCompleteShares() { return QStringLiteral("İşlerin tamamlanması"); }
QString AskedDraw() { return QStringLiteral("Sayfaya çizim"); }
QString AskedEndDocument() { return QStringLiteral("Belgenin sonu"); }
// Begins with a space so it can be appended straight after another sentence.
QString DocumentKept(const QString& spoolFile) {
  return QStringLiteral(" Belge %1 dosyasında saklanıyor ve yazıcı onu alır almaz basılacak.")
      .arg(spoolFile);
}
// Three quoted names, filled in order: document, printer, the earlier kept document.
QString DocumentWaits(const QString& document, const QString& printer, const QString& earlier) {
  return QStringLiteral(
             "\"%1\" belgesi \"%2\" yazıcısında, ondan önce saklanan \"%3\" belgesini bekliyor.")
      .arg(document, printer, earlier);
}
// Anything below 1 MiB (1,048,576 bytes) reads as "less than 1 MB". Larger sizes are divided by
// 1,048,576 and shown with no decimals. For example, 3,500,000 bytes is about 3.34, giving "3 MB",
// and exactly 1,048,576 gives "1 MB".
QString Megabytes(qint64 bytes) {
  return bytes < (1 << 20) ? QStringLiteral("1 MB'tan az")
                           : QStringLiteral("%1 MB").arg(double(bytes) / (1 << 20), 0, 'f', 0);
}
// %6 follows "basılır." with no space in between, so the waiting text must carry its own leading
// space, as `DocumentsWaitingHold`'s text does. An empty waiting text simply ends the message.
QString NoRoomForPage(const QString& folder, const QString& needed, const QString& kept,
                      const QString& has, const QString& toFree, const QString& waiting) {
  return QStringLiteral(
             "%1 klasöründe bir sayfa için daha yer yok: sayfa, bulunduğu diskte %2 boş yer "
             "istiyor (bunun %3 kadarı bilgisayar için boş bırakılıyor), diskte ise %4 var. Bu "
             "diskte en az %5 yer açın; sayfa o zaman basılır.%6")
      .arg(folder, needed, kept, has, toFree, waiting);
}
// Starts with a space, which lets it serve as `NoRoomForPage`'s waiting text.
QString DocumentsWaitingHold(int documents, const QString& size) {
  return QStringLiteral(
             " Orada yazıcıyı bekleyen %1 belge bu diskin %2 kadarını tutuyor; yazıcı onları "
             "alır almaz diskten çıkarlar.")
      .arg(documents)
      .arg(size);
}

// A lowercase clause without a full stop.
QString SpoolRecordLeftCut() {
  return QStringLiteral("daha önce yarım kalan bir kayıt dosyadan çıkarılamadı");
}
// Says that the part being written was removed from the file again and will not print. The reason
// is translated.
QString SpoolWriteFailed(const QString& file, const QString& reason) {
  return QStringLiteral(
             "Biriktirme dosyası %1 yazılamadı (%2): yazılmakta olan kısım dosyadan yeniden "
             "çıkarıldı ve basılmayacak.")
      .arg(file, Reason(reason));
}
QString SpoolFolderCannotCreate(const QString& folder) {
  return QStringLiteral("Biriktirme klasörü %1 oluşturulamıyor.").arg(folder);
}
QString SpoolFileCannotCreate(const QString& file, const QString& reason) {
  return QStringLiteral("Biriktirme dosyası %1 oluşturulamıyor: %2").arg(file, Reason(reason));
}
QString SpoolFileCannotRead(const QString& file, const QString& reason) {
  return QStringLiteral("Biriktirme dosyası %1 okunamıyor: %2").arg(file, Reason(reason));
}
// The parameters fill the markers crosswise: pages goes to %1 and unread to %2. Unread 2 of 10
// pages gives "basılacak 10 sayfasından 2 tanesi geri okunamıyor".
QString SpoolPagesNotReadBack(int unread, int pages) {
  return QStringLiteral("basılacak %1 sayfasından %2 tanesi geri okunamıyor")
      .arg(pages)
      .arg(unread);
}
// Gives the name the file was set aside under, and asks for the affected jobs to be resent.
QString SpoolSetAside(const QString& file, const QString& reason, const QString& to) {
  return QStringLiteral(
             "Biriktirme dosyası %1 basılamıyor (%2); %3 olarak bir kenara ayrıldı. Sayfaları "
             "bu dosyada olan ve baskı kuyruğundan çıkmış işler basılmadı: onları yeniden "
             "gönderin.")
      .arg(file, Reason(reason), to);
}
// Says that later documents still print even though this file could not be set aside.
QString SpoolCannotSetAside(const QString& file, const QString& reason, const QString& folder) {
  return QStringLiteral(
             "Biriktirme dosyası %1 basılamıyor (%2) ve %3 klasörüne ayrılamıyor; ondan sonraki "
             "belgeler yine de basılıyor.")
      .arg(file, Reason(reason), folder);
}
// The file name is the only detail given.
QString SpoolFromNewerVersion(const QString& file) {
  return QStringLiteral("Biriktirme dosyası %1, programın daha yeni bir sürümüyle yazılmış.")
      .arg(file);
}
// Says the file was left where it is.
QString NotASpoolFile(const QString& file) {
  return QStringLiteral(
             "%1 dosyası bu programın bir biriktirme dosyası değil; olduğu yerde "
             "bırakıldı.")
      .arg(file);
}
// Lowercase clauses without a full stop.
QString SpoolFileEmpty() { return QStringLiteral("dosya boş"); }
QString SpoolHeaderDamaged() { return QStringLiteral("başlığı hasarlı ya da eksik"); }
// The count of unreadable records is the second marker.
QString SpoolDamaged(const QString& file, int unreadable) {
  return QStringLiteral(
             "Biriktirme dosyası %1 hasarlı: kayıtlarından %2 tanesi geri okunamıyor; diğer "
             "sayfaları basılıyor.")
      .arg(file)
      .arg(unreadable);
}

// --- The print server's hold on its program folder ---------------------------

QString ServerCannotStart(const QString& why) {
  // Puts a fixed program name before the cause, which is inserted as given.
  return QStringLiteral("raveltK35 başlatılamıyor: %1").arg(why);
}
// This and the builders down to `CannotListen` are lowercase clauses; those that take a reason
// translate it.
QString FolderCannotOpen(const QString& folder, const QString& reason) {
  return QStringLiteral("program klasörü %1 açılamıyor: %2").arg(folder, Reason(reason));
}
QString LockFileCannotOpen(const QString& file, const QString& reason) {
  return QStringLiteral("kilit dosyası %1 açılamıyor: %2").arg(file, Reason(reason));
}
QString LockFileCannotLock(const QString& file, const QString& reason) {
  return QStringLiteral("kilit dosyası %1 kilitlenemiyor: %2").arg(file, Reason(reason));
}
// Names the lock file and the endpoint on which no server of this user answered.
QString LockHeldByAnother(const QString& file, const QString& endpoint) {
  return QStringLiteral(
             "kilit dosyası %1 başka bir programın elinde ve %2 üzerinde bu kullanıcının hiçbir "
             "baskı sunucusu yanıt vermiyor")
      .arg(file, endpoint);
}
// Asks the user to remove whatever stands where the endpoint should be, since it is not a socket.
QString EndpointInTheWay(const QString& path) {
  return QStringLiteral(
             "%1 sunucunun bağlantı noktasının yerinde duruyor ama bir soket değil; "
             "onu kaldırın")
      .arg(path);
}
QString EndpointCannotRemove(const QString& path, const QString& reason) {
  return QStringLiteral("eski bağlantı noktası %1 kaldırılamıyor: %2").arg(path, Reason(reason));
}
QString CannotListen(const QString& path, const QString& reason) {
  return QStringLiteral("%1 bağlantı noktasında dinlenemiyor: %2").arg(path, Reason(reason));
}

// --- Settings files and printer setup files ----------------------------------

QString SettingsCannotWrite(const QString& file, const QString& reason) {
  // Settings files are quoted in single quotes here, unlike the printer setup files below.
  return QStringLiteral("Ayar dosyası '%1' yazılamıyor: %2").arg(file, Reason(reason));
}
QString SettingsCannotRead(const QString& file) {
  return QStringLiteral("Ayar dosyası '%1' okunamıyor").arg(file);
}
// This and the two builders after it quote the section, key or value that holds a line break.
QString SettingsSectionBreaksLine(const QString& file, const QString& section) {
  return QStringLiteral("Ayar dosyası '%1' yazılamıyor: '%2' bölümü bir satır sonu içeriyor")
      .arg(file, section);
}
QString SettingsKeyBreaksLine(const QString& file, const QString& key) {
  return QStringLiteral("Ayar dosyası '%1' yazılamıyor: '%2' anahtarı bir satır sonu içeriyor")
      .arg(file, key);
}
QString SettingsValueBreaksLine(const QString& file, const QString& value) {
  return QStringLiteral("Ayar dosyası '%1' yazılamıyor: '%2' değeri bir satır sonu içeriyor")
      .arg(file, value);
}

// Only the open and write failures translate a reason; the read failure has none.
QString SetupFileCannotOpen(const QString& file, const QString& reason) {
  return QStringLiteral("Yazıcı ayar dosyası %1 açılamıyor: %2").arg(file, Reason(reason));
}
QString SetupFileCannotRead(const QString& file) {
  return QStringLiteral("Yazıcı ayar dosyası %1 okunamıyor.").arg(file);
}
QString SetupFileCannotWrite(const QString& file, const QString& reason) {
  return QStringLiteral("Yazıcı ayar dosyası %1 yazılamıyor: %2").arg(file, Reason(reason));
}
// Size fills %2 and read fills %3, crosswise to the parameters. Reading 300 of 512 bytes gives
// "512 bayttan 300 tanesi okundu".
QString SetupFileShorter(const QString& file, qint64 read, qint64 size) {
  return QStringLiteral(
             "Dosyanın sonundan ötesi okunmak istendi: yazıcı ayar dosyası %1 kendi "
             "belirttiğinden kısa (%2 bayttan %3 tanesi okundu).")
      .arg(file)
      .arg(size)
      .arg(read);
}
// The file's byte count comes before the header length it falls short of.
QString SetupFileWithoutHeader(const QString& file, qint64 bytes, qint64 header) {
  return QStringLiteral(
             "Dosyanın sonundan ötesi okunmak istendi: yazıcı ayar dosyası %1 %2 bayt, %3 "
             "baytlık başlığından kısa.")
      .arg(file)
      .arg(bytes)
      .arg(header);
}

// --- The database ------------------------------------------------------------

QString DatabaseCannotOpen(const QString& file, const QString& reason) {
  // The database name is quoted in single quotes and the reason is translated.
  return QStringLiteral("Veritabanı '%1' açılamıyor: %2").arg(file, Reason(reason));
}
QString DatabaseEmpty(const QString& file) {
  return QStringLiteral("'%1' boş: bu sistemin bir veritabanı değil.").arg(file);
}
QString NotADatabaseFile(const QString& file) {
  return QStringLiteral("'%1' bir veritabanı dosyası değil.").arg(file);
}
// The table names arrive as one string and are inserted unchanged.
QString DatabaseWithoutTable(const QString& file, const QString& tables) {
  return QStringLiteral("'%1' bu sistemin bir veritabanı değil: içinde %2 tablosu yok.")
      .arg(file, tables);
}
QString DatabaseNotFound(const QString& file) {
  return QStringLiteral("'%1' dosyası bulunamadı.").arg(file);
}
QString DatabaseCannotMake(const QString& file, const QString& reason) {
  return QStringLiteral("Veritabanı '%1' oluşturulamıyor: %2").arg(file, Reason(reason));
}
// This and the next builder are lowercase reasons without a subject.
QString FolderDoesNotExist() { return QStringLiteral("klasör yok"); }
QString NewFileCannotBeRenamed() { return QStringLiteral("yeni dosyanın adı değiştirilemiyor"); }
// Names the SQLite driver package to install.
QString SqliteDriverMissing() {
  return QStringLiteral("Qt SQL'in SQLite sürücüsü kurulu değil (libqt6sql6-sqlite)");
}
// The part that lacks key=value form is quoted as given.
QString ConnectionStringPartWithoutValue(const QString& part) {
  return QStringLiteral("Bağlantı metni: \"%1\" anahtar=değer biçiminde değil").arg(part);
}
QString ConnectionStringWithoutProvider(const QString& text) {
  return QStringLiteral("Bağlantı metninde sağlayıcı (Provider) yok: \"%1\"").arg(text);
}
QString ProviderNotFound(const QString& provider) {
  return QStringLiteral("Sağlayıcı bulunamadı; düzgün kurulmamış olabilir: \"%1\"").arg(provider);
}
QString ConnectionStringWithoutSource(const QString& text) {
  return QStringLiteral("Bağlantı metninde veri kaynağı (Data Source) yok: \"%1\"").arg(text);
}
QString ConnectionNotOpen() { return QStringLiteral("Veritabanı bağlantısı açık değil"); }
// File and step fill %1 and %2, crosswise to the parameter order. With step `TransactionBegin`'s
// text and reason "database is locked", it reads "'data.mdb' veritabanında işlem başlatılamıyor:
// veritabanı kilitli".
QString TransactionFailed(const QString& step, const QString& file, const QString& reason) {
  return QStringLiteral("'%1' veritabanında işlem %2: %3").arg(file, step, Reason(reason));
}
// Verb clauses that fit the step slot of `TransactionFailed`.
QString TransactionBegin() { return QStringLiteral("başlatılamıyor"); }
QString TransactionCommit() { return QStringLiteral("tamamlanamıyor"); }
QString TransactionNotOpen() { return QStringLiteral("işlem artık açık değil"); }

// Puts the dataset's name before the text, separated by a colon.
QString DatasetNamed(const QString& dataset, const QString& text) {
  return QStringLiteral("%1: %2").arg(dataset, text);
}
// The operation is shown in brackets after the fixed sentence.
QString DatasetClosed(const QString& operation) {
  return QStringLiteral("Kapalı bir veri kümesinde bu işlem yapılamaz (%1)").arg(operation);
}
QString DatasetEmpty() { return QStringLiteral("Boş bir veri kümesinde bu işlem yapılamaz"); }
QString DatasetOpenConnection() {
  return QStringLiteral("Açık bir veri kümesinin bağlantısı değiştirilemez");
}
QString DatasetOpenCommandText() {
  return QStringLiteral("Açık bir veri kümesinin sorgu metni değiştirilemez");
}
QString DatasetOpenDeclareFields() {
  return QStringLiteral("Açık bir veri kümesinin alanları tanımlanamaz");
}
QString DatasetOpenFields() {
  return QStringLiteral("Açık bir veri kümesinin alanları değiştirilemez");
}
QString DatasetWithoutConnection() {
  return QStringLiteral("Bağlantı ya da bağlantı metni (Connection, ConnectionString) yok");
}
QString CommandTextEmpty() { return QStringLiteral("Sorgu metni (CommandText) boş"); }
QString ParameterNotFound(const QString& parameter, const QString& sql) {
  return QStringLiteral("'%1' parametresi \"%2\" içinde bulunamadı").arg(parameter, sql);
}
// %2 stands before %1 in the template. `arg(parameter, sql)` still puts the parameter at %1 and
// the SQL at %2, whatever their places in the text.
QString ParameterWithoutValue(const QString& parameter, const QString& sql) {
  return QStringLiteral("\"%2\" sorgusunun '%1' parametresinin değeri yok").arg(parameter, sql);
}
QString FieldDeclaredTwice(const QString& field) {
  return QStringLiteral("'%1' alanı iki kez tanımlanmış").arg(field);
}
QString FieldNotFound(const QString& field) {
  return QStringLiteral("'%1' alanı bulunamadı").arg(field);
}
QString ColumnNotInTable(const QString& field, const QString& table) {
  // %1 appears twice, so the field name shows both as the field and as the missing column.
  return QStringLiteral("'%1' alanı bulunamadı: '%2' tablosunda '%1' sütunu yok").arg(field, table);
}
QString FieldIndexOutOfRange(int index) {
  return QStringLiteral("%1 numaralı alan yok").arg(index);
}
QString FieldReadOnly(const QString& field) {
  return QStringLiteral("'%1' alanı değiştirilemez").arg(field);
}
QString NotEditing() {
  return QStringLiteral("Veri kümesi düzenleme ya da ekleme durumunda değil");
}
QString NotEditingField(const QString& field) {
  return QStringLiteral(
             "Veri kümesi düzenleme ya da ekleme durumunda değil ('%1' alanı yazılırken)")
      .arg(field);
}
// The SQL is quoted in double quotes and the reason is translated.
QString SqlCannotRun(const QString& sql, const QString& reason) {
  return QStringLiteral("\"%1\" çalıştırılamıyor: %2").arg(sql, Reason(reason));
}
QString SqlCannotRead(const QString& sql, const QString& reason) {
  return QStringLiteral("\"%1\" okunamıyor: %2").arg(sql, Reason(reason));
}
QString SqlReturnsNoRows(const QString& sql) {
  return QStringLiteral("\"%1\" hiç satır döndürmüyor").arg(sql);
}
QString QueryColumnsChanged() { return QStringLiteral("sorgunun sütunları değişti"); }
QString LocateWithoutField() { return QStringLiteral("Arama (Locate) için bir alan adı gerekir"); }
// %1 appears twice, so 3 fields gives "3 alanda arama (Locate) için 3 değer gerekir".
QString LocateValues(int fields) {
  return QStringLiteral("%1 alanda arama (Locate) için %1 değer gerekir").arg(fields);
}
// The save and delete builders use the same patterns: no table, no Kimlik column, or a failure
// with a translated reason.
QString PostWithoutTable(const QString& sql) {
  return QStringLiteral("kaydedilemiyor: \"%1\" bir tablo belirtmiyor").arg(sql);
}
QString PostWithoutKey() { return QStringLiteral("kaydedilemiyor: sorguda Kimlik sütunu yok"); }
QString PostFailed(const QString& table, const QString& reason) {
  return QStringLiteral("%1 tablosuna kaydedilemiyor: %2").arg(table, Reason(reason));
}
// The row's Kimlik arrives as text and is inserted unchanged.
QString RowGoneForUpdate(const QString& kimlik) {
  return QStringLiteral(
             "Güncellenecek satır bulunamadı (Kimlik %1). Bazı değerler son okunduğundan beri "
             "değişmiş olabilir.")
      .arg(kimlik);
}
QString DeleteWithoutTable(const QString& sql) {
  return QStringLiteral("silinemiyor: \"%1\" bir tablo belirtmiyor").arg(sql);
}
QString DeleteWithoutKey() { return QStringLiteral("silinemiyor: sorguda Kimlik sütunu yok"); }
QString DeleteFailed(const QString& table, const QString& reason) {
  return QStringLiteral("%1 tablosundan silinemiyor: %2").arg(table, Reason(reason));
}
// Same shape as the update case above, for a row that is gone when deleting.
QString RowGoneForDelete(const QString& kimlik) {
  return QStringLiteral("Silinecek satır bulunamadı (Kimlik %1): başka bir program onu silmiş")
      .arg(kimlik);
}
QString CountMarkerWithoutText() {
  return QStringLiteral("bir adet işaretinin sabit bir metni yok: CountMarkerText kullanılmalı");
}

// --- The image library's refusals outside a picture file ----------------------

QString PictureTooLarge(int width, int height) {
  // Width and height are filled in order.
  return QStringLiteral("%1 x %2 piksellik bir resim bu sistemin oluşturabileceğinden büyük")
      .arg(width)
      .arg(height);
}
QString PictureOutOfMemory(int width, int height) {
  return QStringLiteral("%1 x %2 piksellik bir resim için bellek yetmiyor").arg(width).arg(height);
}
QString FaceClassifierUnknown(const QString& name) {
  return QStringLiteral("bilinmeyen yüz sınıflandırıcısı \"%1\"").arg(name);
}
QString FaceClassifierCannotLoad(const QString& name, const QString& file) {
  return QStringLiteral("yüz sınıflandırıcısı \"%1\" %2 dosyasından yüklenemiyor").arg(name, file);
}
// The angle is shown as a whole number of degrees.
QString CannotTurn(int angle) { return QStringLiteral("resim %1 derece döndürülemez").arg(angle); }
QString CannotResampleTo(int width, int height) {
  return QStringLiteral("resim %1 x %2 piksele yeniden örneklenemez").arg(width).arg(height);
}
QString ResamplePartOutside() {
  return QStringLiteral("yeniden örneklenecek bölüm sonucun dışında");
}
QString PixelsDoNotCoverPart() {
  return QStringLiteral("verilen pikseller bölümün gerektirdiği alanı kapsamıyor");
}
QString CannotCropEmpty() { return QStringLiteral("boş bir dikdörtgene kırpılamaz"); }
// The value arrives already formatted and is inserted unchanged.
QString GammaNotAboveZero(const QString& value) {
  return QStringLiteral("gama 0'dan büyük bir sayı olmalı; %1 olamaz").arg(value);
}
QString ContrastNotANumber(const QString& value) {
  return QStringLiteral("kontrast bir sayı olmalı; %1 olamaz").arg(value);
}
// Reports the row that was read and the row before which rows were being held; they are filled in
// that order.
QString BandRowOutOfOrder(int row, int end) {
  return QStringLiteral(
             "bantlı yeniden örnekleme, %2. satırdan öncekileri tutarken kaynak satırı %1 okudu")
      .arg(row)
      .arg(end);
}
QString BandResamplerUnfinished() {
  return QStringLiteral("bantlı yeniden örnekleme son bandından önce bitirildi");
}

// --- The station ---------------------------------------------------------------

QString NoMainWindowForCells() {
  return QStringLiteral("Fotoğraf hücresinin fotoğrafları okuyacağı ana pencere yok");
}
QString NoPhotoAtListIndex(int index) {
  return QStringLiteral("Fotoğraf listesinde %1 sırasında fotoğraf yok").arg(index);
}
QString FaceFilesMissing(const QString& folder) {
  return QStringLiteral("Yüz aranamıyor: yüz bulma dosyaları eksik (%1).").arg(folder);
}
QString FaceSearchWithoutPhoto() { return QStringLiteral("Yüz aranamıyor: fotoğraf yüklenmedi."); }
QString NoFaceFound() { return QStringLiteral("Fotoğrafta yüz bulunamadı."); }
QString NoCropToSend() {
  // Ends with `NothingSent`'s sentence; the trailing space inside the first literal separates the
  // two.
  return QStringLiteral("Baskıya gönderilecek kesim yok: önce yüzü algılatınız. ") + NothingSent();
}
QString NoChannelNamed(const QString& channel) {
  return QStringLiteral("\"%1\" adında bir kanal yok; bu baskı gönderilmedi.").arg(channel);
}
QString NothingSent() { return QStringLiteral("Hiçbir baskı gönderilmedi."); }
// The Turkish sentence comes first and the given error follows on its own line, used as given.
QString CropNotWritten(const QString& error) {
  return QStringLiteral("Fotoğraf yazılamadı; bu baskı gönderilmedi.\n") + error;
}
// Lowercase reasons without a full stop.
QString FileGone() { return QStringLiteral("dosya artık yerinde değil"); }
QString FileReadOnly() { return QStringLiteral("dosya salt okunur"); }
// Says the window stays open, and asks the user to try closing it again.
QString BatchEndNotWritten() {
  return QStringLiteral(
      "Baskı grubunun sonu baskı listesine yazılamadı; pencere açık kalıyor. Kapatmayı yeniden "
      "deneyin.");
}

// --- Anything else -------------------------------------------------------------

QString UnexpectedError() { return QStringLiteral("Beklenmeyen bir hata oluştu."); }

}  // namespace platform::msg
