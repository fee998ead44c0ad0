// Draws the program's pictures and writes them into resources/. Run it again
// after changing a picture here: kestravo-make-pictures <resources folder>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>

namespace {

// GIF89a with an "uncompressed" LZW stream: every pixel is a literal 9-bit
// code and a clear code comes before the table would grow to 10 bits.
bool writeGif(const QImage& source, const QString& path)
{
    // Indexed8 stores one byte for each pixel, its index in the colour table, and that byte is
    // later written out as the LZW code.
    const QImage image = source.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
    QByteArray out("GIF89a");
    // GIF stores 16-bit numbers low byte first: a width of 450, or 0x01C2, becomes C2 01.
    auto word = [&out](int v) { out.append(char(v & 0xFF)); out.append(char(v >> 8)); };
    word(image.width());
    word(image.height());
    out.append(char(0xF7)); // global colour table of 256 entries
    out.append('\0');
    out.append('\0');
    QVector<QRgb> table = image.colorTable();
    // The header promises 256 entries, so a shorter table is padded. With fewer than 768 bytes
    // here a reader would take image data for colours.
    table.resize(256);
    for (QRgb c : table) {
        out.append(char(qRed(c)));
        out.append(char(qGreen(c)));
        out.append(char(qBlue(c)));
    }
    // The image block: it starts at 0,0, covers the whole picture and, with a zero flag byte, has
    // no colour table of its own and no interlacing.
    out.append(',');
    word(0);
    word(0);
    word(image.width());
    word(image.height());
    out.append('\0');
    out.append(char(8)); // minimum code size

    QByteArray data;
    quint32 bitBuffer = 0;
    int bitCount = 0;
    // Packs 9-bit codes into bytes, lowest bit first. The clear code 256 gives the byte 00 and
    // leaves a single 1 bit; a pixel of 5 then becomes 5 * 2 + 1 = 0B, with two bits left over. At
    // most 7 bits wait between calls, so the buffer holds no more than 16.
    auto emitCode = [&](int code) {
        bitBuffer |= quint32(code) << bitCount;
        bitCount += 9;
        while (bitCount >= 8) {
            data.append(char(bitBuffer & 0xFF));
            bitBuffer >>= 8;
            bitCount -= 8;
        }
    };
    const int clear = 256;
    const int end = 257;
    int sinceClear = 0;
    // The stream opens with a clear code so that the reader starts with an empty table and 9-bit
    // codes.
    emitCode(clear);
    for (int y = 0; y < image.height(); ++y) {
        const uchar* line = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            // The reader adds a table entry for each code after the first, starting at 258. After
            // 250 pixels it has reached 506, still below 511, where codes would widen to 10 bits
            // and the fixed width here would no longer match.
            if (sinceClear == 250) {
                emitCode(clear);
                sinceClear = 0;
            }
            emitCode(line[x]);
            ++sinceClear;
        }
    }
    emitCode(end);
    // The last bits do not fill a byte and go out with zeros above them. Without this the end code
    // could be cut off.
    if (bitCount > 0)
        data.append(char(bitBuffer & 0xFF));
    // A block's length is one byte, so 600 bytes go out as 255, 255 and 90. A length of zero ends
    // the data, and the loop cannot produce one.
    for (int i = 0; i < data.size(); i += 255) {
        const QByteArray block = data.mid(i, 255);
        out.append(char(block.size()));
        out.append(block);
    }
    out.append('\0');
    out.append(';');

    QFile file(path);
    // A short write counts as a failure too, not only a file that will not open.
    return file.open(QIODevice::WriteOnly) && file.write(out) == out.size();
}

QImage slide(int width, int height, QColor sky, QColor ground, const QString& caption)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, 0, height);
    gradient.setColorAt(0, sky.lighter(140));
    gradient.setColorAt(1, sky);
    p.fillRect(image.rect(), gradient);
    // The ground takes the lowest quarter, and the caption is later centred in the same strip. The
    // building ends where it begins.
    p.fillRect(QRect(0, height * 3 / 4, width, height / 4), ground);
    // A building with lit windows.
    const QRect building(width / 4, height / 4, width / 2, height / 2);
    p.fillRect(building, QColor(230, 220, 200));
    p.setPen(QPen(Qt::darkGray, 2));
    p.drawRect(building);
    const int cols = 5, rows = 4;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            // Multiplies before dividing so that rounding does not add up across the row. On the
            // 450 x 292 slide the building is 225 wide: 201 without its margins, so windows start
            // 40 apart and are 30 wide.
            const QRect w(building.left() + 12 + c * (building.width() - 24) / cols,
                          building.top() + 12 + r * (building.height() - 24) / rows,
                          (building.width() - 24) / cols - 10, (building.height() - 24) / rows - 10);
            // The window is dark where row plus column divides by 3, which makes 7 of the 20 dark
            // in slanting lines.
            p.fillRect(w, (r + c) % 3 ? QColor(255, 240, 150) : QColor(90, 110, 140));
        }
    QFont font;
    font.setPixelSize(height / 10);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRect(0, height * 3 / 4, width, height / 4), Qt::AlignCenter, caption);
    return image;
}

QImage icon(int width, int height, QColor colour, const QString& glyph)
{
    QImage image(width, height, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so the corners outside the circle have to be cleared.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(colour);
    p.setPen(QPen(colour.darker(150), 1.5));
    // Set in by one pixel because half of the 1.5 pen, 0.75, falls outside the ellipse and would
    // be cut at the edge.
    p.drawEllipse(QRectF(1, 1, width - 2, height - 2));
    QFont font;
    font.setPixelSize(height * 2 / 3);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(image.rect(), Qt::AlignCenter, glyph);
    return image;
}

QImage bitmap(int width, int height, QColor colour, const QString& glyph)
{
    QImage image(width, height, QImage::Format_RGB32);
    // RGB32 has no transparency, so the icon's clear corners need a solid colour behind them.
    image.fill(QColor(255, 224, 192));
    QPainter p(&image);
    p.drawImage(0, 0, icon(width, height, colour, glyph));
    return image;
}

} // namespace

int main(int argc, char* argv[])
{
    // Drawing text needs the application object for its fonts. It also takes Qt's own options out
    // of argc, so the count is checked after it.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <resources folder>\n", argv[0]);
        return 2;
    }
    const QDir root(QString::fromLocal8Bit(argv[1]));
    root.mkpath(QStringLiteral("pictures"));
    root.mkpath(QStringLiteral("icons"));
    auto at = [&root](const char* name) { return root.filePath(QLatin1String(name)); };

    // Qt can read GIF but not write it, hence writeGif. The &= on the following lines does not
    // stop at a failure: the remaining pictures are still written, and one failure is enough for
    // exit code 1.
    bool ok = writeGif(slide(450, 292, QColor(70, 130, 180), QColor(60, 140, 60), "Kestravo"),
                       at("pictures/slide1.gif"));
    ok &= slide(720, 486, QColor(25, 25, 80), QColor(40, 60, 40), "24/7").save(at("pictures/slide2.jpg"), "JPG", 85);
    ok &= slide(640, 480, QColor(230, 140, 60), QColor(90, 80, 60), "SMS").save(at("pictures/slide3.jpg"), "JPG", 85);

    ok &= icon(32, 32, QColor(0, 170, 0), QStringLiteral("✓")).save(at("icons/normal.ico"), "ICO");
    ok &= icon(32, 32, QColor(220, 0, 0), QStringLiteral("!")).save(at("icons/alarm.ico"), "ICO");
    // The program's own icon for the desktop's menus: the alarm's, large.
    ok &= icon(256, 256, QColor(220, 0, 0), QStringLiteral("!")).save(at("icons/kestravo.png"));
    ok &= icon(32, 32, QColor(200, 0, 0), QStringLiteral("■")).save(at("icons/stop.ico"), "ICO");
    // The PNG files name no format, as save() takes it from the file's ending.
    ok &= icon(24, 24, QColor(0, 130, 200), QStringLiteral("+")).save(at("icons/add.png"));
    ok &= icon(24, 24, QColor(230, 150, 0), QStringLiteral("✎")).save(at("icons/edit.png"));
    ok &= icon(24, 24, QColor(0, 150, 80), QStringLiteral("✔")).save(at("icons/save.png"));
    ok &= icon(24, 24, QColor(200, 40, 40), QStringLiteral("✖")).save(at("icons/delete.png"));
    ok &= icon(24, 24, QColor(90, 90, 160), QStringLiteral("◀")).save(at("icons/back.png"));
    ok &= icon(24, 24, QColor(90, 90, 160), QStringLiteral("▶")).save(at("icons/next.png"));
    ok &= bitmap(35, 33, QColor(0, 150, 80), QStringLiteral("▶")).save(at("icons/enter.bmp"), "BMP");
    ok &= bitmap(32, 28, QColor(200, 40, 40), QStringLiteral("✖")).save(at("icons/exit.bmp"), "BMP");
    if (!ok) {
        std::fprintf(stderr, "could not write every picture\n");
        return 1;
    }
    return 0;
}
