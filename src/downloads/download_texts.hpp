/*
 * Holds whole sentences and labels next to fragments that are joined around a name, a number or a
 * size. The fragments carry their own spaces and quotes, so code joining them adds none, and
 * changing an edge space changes the finished line. As inline constants they are one object each
 * across the program, and views of them never dangle.
 */
#pragma once

// The texts of the downloads panel and of the question asked when the window closes.

#include <array>
#include <string_view>

namespace vornik {

inline constexpr std::string_view kDownloadNoSpaceText = "There is no space left on the disk";
inline constexpr std::string_view kDownloadNotWritableText =
    "The Downloads folder cannot be written";
inline constexpr std::string_view kDownloadFolderMissingText = "There is no Downloads folder";
inline constexpr std::string_view kDownloadInterruptedText = "The server stopped sending the file";
inline constexpr std::string_view kDownloadNotSavedText = "The file could not be saved";

// "Saved to Downloads as “report (1).pdf”": the prefix, the name, the suffix.
inline constexpr std::string_view kDownloadSavedPrefix = "Saved to Downloads as \u201C";
inline constexpr std::string_view kDownloadSavedSuffix = "\u201D";
// Goes between two sizes: "12.3 MB", this and "200 MB" give "12.3 MB of 200 MB".
inline constexpr std::string_view kDownloadOfText = " of ";
// The same quotes that end the saved prefix and begin its suffix, on their own for a name
// elsewhere.
inline constexpr std::string_view kDownloadOpenQuote = "\u201C";
inline constexpr std::string_view kDownloadCloseQuote = "\u201D";
// Sizes: "1 byte", "512 bytes", then decimal units.
inline constexpr std::string_view kDownloadOneByteText = "1 byte";
inline constexpr std::string_view kDownloadBytesSuffix = " bytes";
// In rising order, each 1000 times the one before. Six are enough for any 64-bit count, whose
// largest value is about 18.4 EB.
inline constexpr std::array<std::string_view, 6> kDownloadSizeUnits{"kB", "MB", "GB",
                                                                    "TB", "PB", "EB"};
inline constexpr std::string_view kDownloadStalledText = "Stalled";
inline constexpr std::string_view kDownloadCancelledText = "Cancelled";
// Has a space on both sides of the dot, as in "Stalled · 12.3 MB of 200 MB".
inline constexpr std::string_view kDownloadSeparator = " \u00B7 ";

inline constexpr std::string_view kDownloadCancelLabel = "Cancel";
inline constexpr std::string_view kDownloadShowLabel = "Show in Folder";
inline constexpr std::string_view kDownloadDismissLabel = "Dismiss";
inline constexpr std::string_view kDownloadsPanelLabel = "Downloads";
inline constexpr std::string_view kDownloadClearLabel = "Clear";

inline constexpr std::string_view kCloseWhileDownloadingHeading = "Stop the download?";
inline constexpr std::string_view kCloseWhileDownloadingHeadingMany = "Stop the downloads?";
// "“report.pdf” has not finished downloading." / "3 downloads have not finished."
inline constexpr std::string_view kCloseWhileDownloadingOne =
    " has not finished downloading. "
    "Closing the window stops it.";
// Starts with a space because the count comes directly before it; the wording is plural, so a
// single download needs the text above.
inline constexpr std::string_view kCloseWhileDownloadingMany =
    " downloads have not finished. "
    "Closing the window stops them.";
inline constexpr std::string_view kCloseKeepLabel = "Keep Downloading";
inline constexpr std::string_view kCloseStopLabel = "Stop and Close";

}  // namespace vornik
