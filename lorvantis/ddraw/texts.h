// The shell's message texts in English and Japanese (Shift-JIS); the Japanese form is
// used when LORV.INI [Country] Language is "JAPANESE".
// Host_Text is in host.cpp.
#pragma once

namespace lorv {

struct ShellText {
  const char* english;
  const char* japanese;
};

// "データロードエラー。" and so on, as Shift-JIS bytes.
inline constexpr ShellText kTextDataLoadError = {"Data Load Error.",
                                                 "\x83""f\x81[\x83^\x83\x8D\x81[\x83h\x83G\x83\x89\x81[\x81""B"};
inline constexpr ShellText kTextDataError = {"Data Error.", "\x83""f\x81[\x83^\x83G\x83\x89\x81[\x81""B"};
inline constexpr ShellText kTextDataOver = {"Data Over.", "\x83""f\x81[\x83^\x83I\x81[\x83o\x81[\x81""B"};
inline constexpr ShellText kTextFileErrorCaption = {"File Error.", "\x83t\x83@\x83""C\x83\x8B\x83G\x83\x89\x81["};
inline constexpr ShellText kTextAcceleratorError = {
    "Accelerator Error", "\x83""A\x83N\x83Z\x83\x89\x83\x8C\x81[\x83^\x83G\x83\x89\x81["};
inline constexpr ShellText kTextDirectDrawFailed = {"DirectDraw Init FAILED %s",
                                                    "DirectDraw \x8F\x89\x8A\xFA\x89\xBB\x8E\xB8\x94s %s"};
inline constexpr ShellText kTextErrorCaption = {"error", "\x83G\x83\x89\x81["};

// The form of the language chosen in LORV.INI.
const char* Host_Text(const ShellText& text);

}  // namespace lorv
