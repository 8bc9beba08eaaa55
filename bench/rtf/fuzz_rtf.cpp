// libFuzzer target for the RTF reader (built and run by bench/fuzz_rtf.sh).
// Besides crashes, hangs and runaway memory it checks that what the writer
// makes of any document is read back unchanged: the written text reads back
// as the same text, and writing that again gives the same RTF.
#include "rtf/rtfreader.h"
#include "rtf/rtfwriter.h"

#include <QCoreApplication>
#include <QTextDocument>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    QTextDocument asText;
    sorelta::rtf::readRtf(asText, QStringView(QString::fromUtf8(bytes)));

    QTextDocument doc;
    sorelta::rtf::readRtf(doc, bytes);
    const QByteArray written = sorelta::rtf::writeRtf(doc);

    QTextDocument again;
    sorelta::rtf::readRtf(again, QByteArrayView(written));
    if (again.toPlainText() != doc.toPlainText()) {
        std::fprintf(stderr, "text changed by write and read\n");
        std::abort();
    }
    if (sorelta::rtf::writeRtf(again) != written) {
        std::fprintf(stderr, "second write differs from the first\n");
        std::abort();
    }
    return 0;
}
