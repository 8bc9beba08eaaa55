#pragma once

#include <QString>
#include <optional>

namespace sorelta::render {

// A length on the page. Template geometry is kept in template pixels
// (96 per inch); every conversion to and from other units happens here.
class Length {
public:
    static constexpr double kPxPerInch = 96.0;
    static constexpr double kMmPerInch = 25.4;
    static constexpr double kPtPerInch = 72.0;
    static constexpr double kTwipsPerInch = 1440.0;
    static constexpr double kEmuPerInch = 914400.0;
    // 1 cm in template pixels, the factor the CV preparation multiplies by.
    static constexpr double kPxPerCm = 37.795275590551;

    constexpr Length() = default;

    static constexpr Length px(double v) { return Length(v); }
    static constexpr Length mm(double v) { return Length(v * kPxPerInch / kMmPerInch); }
    static constexpr Length cm(double v) { return Length(v * kPxPerCm); }
    static constexpr Length pt(double v) { return Length(v * kPxPerInch / kPtPerInch); }
    static constexpr Length inches(double v) { return Length(v * kPxPerInch); }
    static constexpr Length twips(double v) { return Length(v * kPxPerInch / kTwipsPerInch); }
    static constexpr Length emu(double v) { return Length(v * kPxPerInch / kEmuPerInch); }

    constexpr double toPx() const { return m_px; }
    constexpr double toMm() const { return m_px * kMmPerInch / kPxPerInch; }
    constexpr double toCm() const { return toMm() / 10.0; }
    constexpr double toPt() const { return m_px * kPtPerInch / kPxPerInch; }
    constexpr double toInches() const { return m_px / kPxPerInch; }
    constexpr double toTwips() const { return m_px * kTwipsPerInch / kPxPerInch; }
    constexpr double toEmu() const { return m_px * kEmuPerInch / kPxPerInch; }
    // In device units of a device with `dpi` dots per inch.
    constexpr double toDots(double dpi) const { return m_px * dpi / kPxPerInch; }
    // Device dots per template pixel at `dpi`, and dots per metre (what
    // QImage keeps as its resolution).
    static constexpr double dotsPerPx(double dpi) { return dpi / kPxPerInch; }
    static constexpr double dotsPerMetre(double dpi) { return dpi * 1000.0 / kMmPerInch; }

    // "12mm", "10.47 mm", "2px", "11pt", "-0.5cm", "1in", "300twips",
    // "9525emu". A number without a unit is template pixels.
    static std::optional<Length> parse(const QString& text);

    constexpr Length operator+(Length o) const { return Length(m_px + o.m_px); }
    constexpr Length operator-(Length o) const { return Length(m_px - o.m_px); }
    constexpr Length operator*(double f) const { return Length(m_px * f); }
    constexpr bool operator==(const Length&) const = default;

private:
    constexpr explicit Length(double px) : m_px(px) {}
    double m_px = 0.0;
};

} // namespace sorelta::render
