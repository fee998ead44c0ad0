// Writes the alarm sound, a two-tone siren of 0.6 s, as a 16-bit mono WAV.
// Run it again after changing the tone here: kestravo-make-alarm-sound <resources folder>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QtEndian>
#include <cmath>
#include <cstdio>

namespace {

constexpr int kRate = 22050;
constexpr double kToneSeconds = 0.3;
constexpr double kTones[] = {880.0, 660.0};
constexpr double kLoudness = 0.6 * 32767;

void put16(QByteArray& out, quint16 v)
{
    v = qToLittleEndian(v);
    out.append(reinterpret_cast<const char*>(&v), 2);
}
void put32(QByteArray& out, quint32 v)
{
    v = qToLittleEndian(v);
    out.append(reinterpret_cast<const char*>(&v), 4);
}

QByteArray samples()
{
    QByteArray data;
    const int perTone = int(kRate * kToneSeconds);
    const int fade = kRate / 100; // no click where the tones meet or the loop restarts
    for (const double frequency : kTones) {
        for (int i = 0; i < perTone; ++i) {
            const double edge = std::min({1.0, double(i) / fade, double(perTone - i) / fade});
            const double value = std::sin(2 * M_PI * frequency * i / kRate) * kLoudness * edge;
            put16(data, quint16(qint16(value)));
        }
    }
    return data;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <resources folder>\n", argv[0]);
        return 2;
    }
    const QByteArray data = samples();
    QByteArray wav("RIFF");
    put32(wav, 36 + data.size());
    wav += "WAVEfmt ";
    put32(wav, 16);
    put16(wav, 1); // PCM
    put16(wav, 1); // mono
    put32(wav, kRate);
    put32(wav, kRate * 2);
    put16(wav, 2);
    put16(wav, 16);
    wav += "data";
    put32(wav, data.size());
    wav += data;

    QDir(QString::fromLocal8Bit(argv[1])).mkpath(QStringLiteral("sounds"));
    QFile file(QDir(QString::fromLocal8Bit(argv[1])).filePath(QStringLiteral("sounds/alarm.wav")));
    if (!file.open(QIODevice::WriteOnly) || file.write(wav) != wav.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
        return 1;
    }
    return 0;
}
