// The one prediction state shared by the tide engine, the sun and moon
// routines, the views and the shell. It is passed explicitly to every routine.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "place_tide.h"

namespace varnokel {

// Pi is deliberately the six-decimal value: every angle conversion in the
// engine and the astronomy uses it, and the published results depend on it.
inline constexpr double Pi = 3.141593;
inline constexpr double Rad = Pi / 180.0;
inline constexpr double Deg = 180.0 / Pi;

// A time slot holding this value means the event does not happen that day.
inline constexpr double NoEvent = 99.0;

inline constexpr int ConstituentCount = 40;
// Per-constituent arrays are indexed 1..40 (index 0 unused).
using ConstituentArray = std::array<double, ConstituentCount + 1>;

// The further constituents a port's companion file may add (the table in
// constituents.h, entries 1..20); per-port arrays hold the companion's
// constituents in table order, indexed 0..ExtraCount-1.
inline constexpr int ExtraConstituentCount = 20;
using ExtraArray = std::array<double, ExtraConstituentCount + 1>;

// Indices with uses of their own.
inline constexpr int IdxO1 = 8;
inline constexpr int IdxK1 = 14;
inline constexpr int IdxM2 = 25;
inline constexpr int IdxS2 = 29;

// Families of the base nodal corrections.
enum NodalFamily { FamMm, FamMf, FamO1, FamK1, FamJ1, FamOO1, FamM2, FamK2, FamL2, FamM1, FamilyCount };

// How a day's 潮名 (大潮, 中潮 …) is named: from the moon age at the zone's
// noon (the default), or from the day of the month in the old calendar, as
// newspapers and tackle shops name it.
enum class TideNameRule : int16_t { MoonAge = 0, Lunar = 1 };

struct TideState {
    // Date and calendar.
    int16_t Year = 0, Month = 0, Day = 0;
    std::array<int16_t, 13> DaysInMonth{31, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    double WeekdayIndex = 0;
    std::array<std::string, 7> WeekdayNames{"日", "月", "火", "水", "木", "金", "土"};
    std::array<std::string, 5> PhaseNames{"新月", "上弦", "満月", "下弦", "新月"};
    double DayNumber = 0;

    // Selected port and station.
    std::string PortFile;
    std::string DataDir;
    std::string StationName;  // first field of the port file last loaded
    // Whether loading a port also reads its companion file (.tdx); off, a
    // port is predicted from its 40 constituents alone.
    bool UseCompanionFiles = true;
    // A place of one's own shown on PortFile, its standard port (place.h).
    PlaceTide Place;
    bool StationLoaded = false;
    // True from reading a port file until the station set-up has turned its
    // degrees.minutes position into decimal degrees.
    bool PositionInDegMin = false;
    // True when the day set-up and the station set-up belong together (the
    // last refresh read its port file); a drawing needs it.
    bool SetUpComplete = false;
    double Lat = 0, Lon = 0, LatRad = 0, LonRad = 0, Z0 = 0;
    int16_t ZoneMeridian = 0, ZoneHours = 0;
    double ScaleFactor = 1;

    // Constituents.
    std::array<int16_t, ConstituentCount + 1> Species{};
    ConstituentArray Speed{};
    ConstituentArray Amplitude{};
    ConstituentArray PhaseLag{};
    std::array<std::string, ConstituentCount + 1> FileConstituentName{};
    ConstituentArray EquilibriumArgument{};
    // The day's u, f and V0 + u after the day set-up; for a port whose
    // companion file says nodal=yearly, the station set-up replaces them by
    // those of 2 July of the set-up year (UseNodalConvention).
    ConstituentArray NodalAngle{};
    ConstituentArray NodalFactor{};
    ConstituentArray ArgumentPlusU{};
    ConstituentArray LocalArgument{};

    // The extra constituents of the port's companion file (none without
    // one): the table entry, amplitude and phase lag of each, in table
    // order, and what the station set-up makes of them for the set-up day.
    int16_t ExtraCount = 0;
    std::array<int16_t, ExtraConstituentCount + 1> ExtraIndex{};
    std::array<int16_t, ExtraConstituentCount + 1> ExtraSpecies{};
    ExtraArray ExtraSpeed{};
    ExtraArray ExtraAmplitude{};
    ExtraArray ExtraPhaseLag{};
    ExtraArray ExtraNodalFactor{};
    ExtraArray ExtraLocalArgument{};
    // The port's constants were fitted with the nodal factors and angles of
    // the year (those of 2 July) instead of the day's: the station set-up
    // then puts the year's f and u into NodalFactor, NodalAngle and
    // ArgumentPlusU (and the extras') while V0 stays the day's.
    bool NodalYearly = false;

    // Astronomical set-up of the last set-up day (degrees).
    double MoonMeanLongitude = 0, SunMeanLongitude = 0, PerigeeLongitude = 0, NodeLongitude = 0;
    std::array<double, FamilyCount> BaseNodalFactor{};
    std::array<double, FamilyCount> BaseNodalAngle{};
    // V0 of every entry of the extra table (1..20), for the set-up day.
    ExtraArray ExtraEquilibriumArgument{};
    // The year of the last day set-up; whether NodalFactor, NodalAngle and
    // ArgumentPlusU now hold that year's values (2 July) rather than the
    // day's; and the base factors and angles of 2 July of YearBaseOf.
    int16_t SetUpYear = 0;
    bool NodalOfYear = false;
    int16_t YearBaseOf = 0;
    std::array<double, FamilyCount> YearBaseNodalFactor{};
    std::array<double, FamilyCount> YearBaseNodalAngle{};

    // The Moon's phase data at the zone's noon of the last set-up day.
    double LocalNoonUT = 0;
    double NoonDayNumber = 0;
    double MoonLatitude = 0;  // radians
    float MoonLon = 0;        // degrees, single precision
    float SunLon = 0;         // degrees, single precision
    double LonDifference = 0;
    double Elongation = 0;
    double PhaseAngle = 0;
    double IlluminatedPercent = 0;

    // View settings.
    int16_t PeriodKind = 1;
    bool BarGraph = true;
    TideNameRule TideNames = TideNameRule::MoonAge;
    // The anglers' marks on the one-day and seven-day graphs, and a level
    // of one's own drawn on them (cm; none when empty).
    bool AnglersMarks = false;
    std::optional<double> OwnLevel;
    int16_t GraphUnitX = 15, GraphUnitY = 15;
    int16_t HighlightColumn = 10, HighlightRow = 10;

    // Drawing colours, 0xRRGGBB.
    uint32_t BackgroundColour = 0xFFFFFF;
    uint32_t GridColour = 0xA0A0FF;
    uint32_t SubGridColour = 0xDDDDFF;
    uint32_t MeanLevelColour = 0x0000AA;
    uint32_t RangeColour = 0xFF0000;
    uint32_t FrameColour = 0xFF0000;
    uint32_t CurveColour = 0x000000;
    uint32_t BarFillColour = 0xC0FFFF;
};

// Fills what start-up sets once: species and speeds (constants and name
// tables are initialised by the struct itself).
void InitTideState(TideState& st);

}  // namespace varnokel
