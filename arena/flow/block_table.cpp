// The block-transfer and cell-pattern tables, rows 0-102, as one table of their
// shared row numbers: where each element's characters come from and go to, and
// the rectangle of cells that shows them.
#include "arena/flow/block_table.h"

namespace arena {

using namespace blocktab;

// Source kinds: kC an offset into the common screen file (plane memory 0x68000 +
// offset), kW a WorkRam offset (the image of RAW_J.BIN), kG a constant glyph
// block; cells from kC or from the ramp.
const BlockTableRow BlockTable[kBlockTableRows] = {
    // source, destination, length, mode, cells, width, height, base, frame step, step target
    {kC, 0x0CD14, 0x00000, 8192, kLzss, kRamp, 0, 1, 1, 0x000, 2, -1},  // 0
    {kC, 0x0CD14, 0x00000, 8192, kLzss, kRamp, 0, 1, 1, 0x000, 2, -1},  // 1
    {kC, 0x062AC, 0x02000, 640, kLzss, kRamp, 0, 1, 1, 0x100, 2, -1},  // 2
    {kC, 0x067E4, 0x02280, 1024, kLzss, kC, 0x04380, 16, 1, 0x114, 0, 0},  // 3
    {kC, 0x068DC, 0x02280, 1024, kLzss, kC, 0x043A0, 16, 1, 0x114, 0, 0},  // 4
    {kC, 0x065E4, 0x02280, 1024, kLzss, kC, 0x042E8, 16, 1, 0x114, 0, 0},  // 5
    {kC, 0x066E4, 0x02280, 1024, kLzss, kC, 0x04308, 16, 1, 0x114, 0, 0},  // 6
    {kC, 0x064C4, 0x02680, 512, kLzss, kC, 0x03A9C, 8, 1, 0x134, 0, 0},  // 7
    {kC, 0x06554, 0x02680, 512, kLzss, kC, 0x03AAC, 8, 1, 0x134, 0, 0},  // 8
    {kC, 0x079F4, 0x02880, 1280, kLzss, kC, 0x03D24, 10, 2, 0x144, 0, 0},  // 9
    {kC, 0x08F68, 0x02D80, 2816, kLzss, kC, 0x04328, 22, 2, 0x16C, 0, 0},  // 10
    {kC, 0x08C5C, 0x02D80, 2560, kLzss, kC, 0x04298, 20, 2, 0x16C, 0, 0},  // 11
    {kC, 0x0DF74, 0x03880, 9984, kLzss, kC, 0x14ECC, 2, 2, 0x1C4, 8, 0},  // 12
    {kC, 0x12754, 0x05F80, 9984, kSwap, kC, 0x151C4, 20, 13, 0x2FC, 0, 0},  // 13
    {kC, 0x11694, 0x05F80, 4288, kSwap, kC, 0x150FC, 20, 5, 0x2FC, 0, 0},  // 14
    {kC, 0x0A734, 0x05F80, 4352, kLzss, kC, 0x044D6, 18, 5, 0x2FC, 0, 0},  // 15
    {kC, 0x0ABE4, 0x05F80, 4416, kLzss, kC, 0x0458A, 16, 7, 0x2FC, 0, 0},  // 16
    {kC, 0x0B0D8, 0x05F80, 4160, kLzss, kC, 0x0466A, 13, 6, 0x2FC, 0, 0},  // 17
    {kC, 0x0B578, 0x05F80, 5248, kLzss, kC, 0x04706, 14, 9, 0x2FC, 0, 0},  // 18
    {kC, 0x0BB18, 0x05F80, 7552, kLzss, kC, 0x04802, 19, 8, 0x2FC, 0, 0},  // 19
    {kC, 0x027D0, 0x05F80, 4096, kSwap, kC, 0x04BCA, 26, 5, 0x2FC, 0, 0},  // 20
    {kC, 0x0C2B8, 0x05F80, 3392, kLzss, kC, 0x04932, 14, 5, 0x2FC, 0, 0},  // 21
    {kC, 0x10794, 0x08680, 3840, kSwap, kC, 0x15084, 30, 2, 0x434, 0, 0},  // 22
    {kC, 0x10154, 0x08680, 1600, kSwap, kC, 0x1504C, 14, 2, 0x434, 0, 0},  // 23
    {kC, 0x0D34C, 0x09580, 3456, kLzss, kC, 0x049BE, 18, 3, 0x4AC, 0, 0},  // 24
    {kC, 0x0D850, 0x0A300, 768, kLzss, kC, 0x04A2A, 6, 2, 0x518, 0, 0},  // 25
    {kC, 0x0DA04, 0x0A600, 768, kLzss, kC, 0x04A42, 6, 2, 0x530, 0, 0},  // 26
    {kC, 0x0DBA0, 0x0A900, 1280, kLzss, kC, 0x04A5A, 14, 2, 0x548, 0, 0},  // 27
    {kC, 0x0DDB4, 0x0AE00, 768, kLzss, kC, 0x04A92, 6, 2, 0x570, 0, 0},  // 28
    {kC, 0x07318, 0x0B100, 6528, kLzss, kC, 0x03BCC, 27, 4, 0x588, 0, 0},  // 29
    {kC, 0x0C6A8, 0x03880, 1280, kLzss, kC, 0x04AAA, 18, 2, 0x1C4, 0, 0},  // 30
    {kC, 0x0C848, 0x03D80, 576, kLzss, kC, 0x04AF2, 18, 2, 0x1EC, 0, 0},  // 31
    {kC, 0x0C8FC, 0x03FC0, 1216, kLzss, kC, 0x04B3A, 18, 2, 0x1FE, 0, 0},  // 32
    {kC, 0x0CA54, 0x04480, 2304, kLzss, kC, 0x04B82, 18, 2, 0x224, 0, 0},  // 33
    {kC, 0x06344, 0x03880, 1664, kLzss, kC, 0x0388C, 44, 6, 0x1C4, 0, 0},  // 34
    {kC, 0x0568C, 0x03F00, 2368, kLzss, kC, 0x14E54, 2, 3, 0x1F8, 12, 0},  // 35
    {kC, 0x05844, 0x04840, 1280, kLzss, kRamp, 0, 1, 2, 0x242, 4, -1},  // 36
    {kC, 0x0593C, 0x04D40, 2304, kLzss, kRamp, 0, 1, 2, 0x26A, 0, -1},  // 37
    {kC, 0x05AF4, 0x05640, 640, kLzss, kC, 0x03790, 10, 1, 0x2B2, 0, 0},  // 38
    {kC, 0x05BA4, 0x058C0, 640, kLzss, kC, 0x037A4, 13, 1, 0x2C6, 0, 0},  // 39
    {kC, 0x05C58, 0x05B40, 128, kLzss, kC, 0x037BE, 2, 1, 0x2DA, 0, 0},  // 40
    {kC, 0x06298, 0x05BC0, 64, kLzss, kC, 0x03876, 1, 1, 0x2DE, 0, 0},  // 41
    {kC, 0x092A8, 0x05C00, 1792, kLzss, kC, 0x043C0, 14, 2, 0x2E0, 0, 0},  // 42
    {kC, 0x09560, 0x06300, 512, kLzss, kRamp, 0, 4, 2, 0x318, 0, -1},  // 43
    {kC, 0x09560, 0x06300, 512, kLzss, kRamp, 0, 4, 2, 0x318, 0, -1},  // 44
    {kC, 0x09654, 0x06300, 512, kLzss, kRamp, 0, 4, 2, 0x318, 0, -1},  // 45
    {kC, 0x09730, 0x06300, 512, kLzss, kRamp, 0, 4, 2, 0x318, 0, -1},  // 46
    {kC, 0x09824, 0x06300, 512, kLzss, kRamp, 0, 4, 2, 0x318, 0, -1},  // 47
    {kC, 0x09918, 0x06300, 512, kLzss, kRamp, 0, 4, 2, 0x318, 0, -1},  // 48
    {kC, 0x09A0C, 0x06300, 512, kLzss, kRamp, 0, 4, 2, 0x318, 0, -1},  // 49
    {kC, 0x09AEC, 0x06300, 512, kLzss, kRamp, 0, 4, 2, 0x318, 0, -1},  // 50
    {kC, 0x09BDC, 0x06300, 512, kLzss, kRamp, 0, 4, 2, 0x318, 0, -1},  // 51
    {kC, 0x09CB8, 0x06300, 512, kLzss, kRamp, 0, 4, 2, 0x318, 0, -1},  // 52
    {kC, 0x09DA4, 0x06300, 512, kLzss, kRamp, 0, 4, 2, 0x318, 0, -1},  // 53
    {kC, 0x09E90, 0x06300, 512, kLzss, kRamp, 0, 4, 2, 0x318, 0, -1},  // 54
    {kC, 0x08A1C, 0x05C00, 1664, kLzss, kC, 0x0415C, 13, 2, 0x2E0, 0, 0},  // 55
    {kC, 0x069D4, 0x05C00, 896, kLzss, kC, 0x03ABC, 7, 2, 0x2E0, 0, 0},  // 56
    {kG, 0, 0x05F80, 256, kCopy, kRamp, 0, 2, 2, 0x2FC, 0, -1},  // 57
    {kG, 0, 0x05F80, 256, kCopy, kRamp, 0, 2, 2, 0x2FC, 0, -1},  // 58
    {kG, 1, 0x05F80, 256, kCopy, kRamp, 0, 2, 2, 0x2FC, 0, -1},  // 59
    {kG, 2, 0x05F80, 256, kCopy, kRamp, 0, 2, 2, 0x2FC, 0, -1},  // 60
    {kG, 3, 0x05F80, 256, kCopy, kRamp, 0, 2, 2, 0x2FC, 0, -1},  // 61
    {kG, 4, 0x05F80, 256, kCopy, kRamp, 0, 2, 2, 0x2FC, 0, -1},  // 62
    {kG, 5, 0x05F80, 256, kCopy, kRamp, 0, 2, 2, 0x2FC, 0, -1},  // 63
    {kG, 6, 0x05F80, 256, kCopy, kRamp, 0, 2, 2, 0x2FC, 0, -1},  // 64
    {kG, 7, 0x05F80, 256, kCopy, kRamp, 0, 2, 2, 0x2FC, 0, -1},  // 65
    {kG, 8, 0x05F80, 256, kCopy, kRamp, 0, 2, 2, 0x2FC, 0, -1},  // 66
    {kG, 9, 0x05F80, 256, kCopy, kRamp, 0, 2, 2, 0x2FC, 0, -1},  // 67
    {kC, 0x08280, 0x06500, 1920, kLzss, kC, 0x04190, 24, 2, 0x328, 0, 0},  // 68
    {kC, 0x06B24, 0x06500, 640, kLzss, kC, 0x03AD8, 5, 2, 0x328, 0, 0},  // 69
    {kG, 10, 0x06780, 256, kCopy, kRamp, 0, 2, 2, 0x33C, 0, -1},  // 70
    {kG, 10, 0x06780, 256, kCopy, kRamp, 0, 2, 2, 0x33C, 0, -1},  // 71
    {kG, 11, 0x06780, 256, kCopy, kRamp, 0, 2, 2, 0x33C, 0, -1},  // 72
    {kG, 12, 0x06780, 256, kCopy, kRamp, 0, 2, 2, 0x33C, 0, -1},  // 73
    {kG, 13, 0x06780, 256, kCopy, kRamp, 0, 2, 2, 0x33C, 0, -1},  // 74
    {kG, 14, 0x06780, 256, kCopy, kRamp, 0, 2, 2, 0x33C, 0, -1},  // 75
    {kG, 15, 0x06780, 256, kCopy, kRamp, 0, 2, 2, 0x33C, 0, -1},  // 76
    {kG, 16, 0x06780, 256, kCopy, kRamp, 0, 2, 2, 0x33C, 0, -1},  // 77
    {kG, 17, 0x06780, 256, kCopy, kRamp, 0, 2, 2, 0x33C, 0, -1},  // 78
    {kG, 18, 0x06780, 256, kCopy, kRamp, 0, 2, 2, 0x33C, 0, -1},  // 79
    {kG, 19, 0x06780, 256, kCopy, kRamp, 0, 2, 2, 0x33C, 0, -1},  // 80
    {kC, 0x05C90, 0x06C80, 640, kLzss, kC, 0x037C2, 5, 2, 0x364, 0, 0},  // 81
    {kC, 0x05C90, 0x06C80, 512, kLzss, kC, 0x037C2, 5, 2, 0x364, 0, 0},  // 82
    {kC, 0x06098, 0x06C80, 640, kLzss, kC, 0x0383A, 5, 2, 0x364, 0, 0},  // 83
    {kC, 0x05FF4, 0x06C80, 640, kLzss, kC, 0x03826, 5, 2, 0x364, 0, 0},  // 84
    {kC, 0x061D8, 0x06C80, 640, kLzss, kC, 0x03862, 5, 2, 0x364, 0, 0},  // 85
    {kC, 0x05DD8, 0x06F00, 640, kLzss, kC, 0x037EA, 5, 2, 0x378, 0, 0},  // 86
    {kC, 0x05DD8, 0x06F00, 576, kLzss, kC, 0x037EA, 5, 2, 0x378, 0, 0},  // 87
    {kC, 0x0613C, 0x06F00, 512, kLzss, kC, 0x0384E, 5, 2, 0x378, 0, 0},  // 88
    {kC, 0x05F3C, 0x06F00, 640, kLzss, kC, 0x03812, 5, 2, 0x378, 0, 0},  // 89
    {kC, 0x05E8C, 0x06F00, 640, kLzss, kC, 0x037FE, 5, 2, 0x378, 0, 0},  // 90
    {kC, 0x05D30, 0x06F00, 576, kLzss, kC, 0x037D6, 5, 2, 0x378, 0, 0},  // 91
    {kC, 0x06C28, 0x07180, 7040, kLzss, kC, 0x03AEC, 28, 4, 0x38C, 0, 0},  // 92
    {kC, 0x083C8, 0x07180, 5376, kLzss, kC, 0x041F0, 28, 3, 0x38C, 0, 0},  // 93
    {kW, 0xD1000, 0x07180, 3648, kSwap, kC, 0x03CA4, 16, 4, 0x38C, 0, 0},  // 94
    {kW, 0xD1E40, 0x07180, 2368, kSwap, kC, 0x03D4C, 10, 4, 0x38C, 0, 0},  // 95
    {kW, 0xD2780, 0x07180, 4096, kSwap, kC, 0x03D9C, 18, 4, 0x38C, 0, 0},  // 96
    {kW, 0xD3780, 0x07180, 1024, kSwap, kC, 0x03E2C, 8, 2, 0x38C, 0, 0},  // 97
    {kW, 0xD3B80, 0x07180, 5760, kSwap, kC, 0x03E4C, 24, 4, 0x38C, 0, 0},  // 98
    {kW, 0xD5200, 0x07180, 6336, kSwap, kC, 0x03F0C, 26, 4, 0x38C, 0, 0},  // 99
    {kW, 0xD6AC0, 0x07180, 5632, kSwap, kC, 0x03FDC, 22, 4, 0x38C, 0, 0},  // 100
    {kC, 0x07BA8, 0x07180, 5952, kLzss, kC, 0x0408C, 26, 4, 0x38C, 0, 0},  // 101
    {kC, 0x09F6C, 0x07180, 6464, kLzss, kC, 0x043F8, 37, 3, 0x38C, 0, 0},  // 102
};

}  // namespace arena
