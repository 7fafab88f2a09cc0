// The class numbers of the NV1 objects and their method numbers, by what they do
// (chip.h says how the chip's model takes each). A method is an offset within a
// subchannel; the same number means different things on objects of different classes,
// so each class has its own names. Methods 0x200-0x21C are links: each names another
// object by its handle.
#pragma once

#include <cstdint>

namespace plat::nv1 {

// Binding a class number gives the subchannel the class's creator. The weight classes
// (a textured quad's corner weights as an image, the stage that scales them, and the
// source it scales by) are kept with their links: the chip's model takes the weights
// from the quad itself.
enum ClassNumber : uint32_t {
  kReadMemory = 0x02,
  kWriteMemory = 0x03,
  kSelector = 0x06,
  kInput = 0x07,
  kDevice = 0x08,
  kRequest = 0x09,
  kBuffer = 0x0A,
  kConsole = 0x0B,
  kFlip = 0x0C,
  kImage = 0x0E,
  kWindow = 0x0F,
  kBlendStage = 0x11,
  kWeightSource = 0x12,
  kPattern = 0x18,
  kLines = 0x1B,
  kTriangles = 0x1D,
  kWeightImage = 0x31,
  kWeightStage = 0x32,
  kTexturedQuad = 0x34,
};

namespace method {

// --- Every object ----------------------------------------------------------------------
constexpr uint32_t kNotifier = 0x100;    // the memory object that gets the notification
constexpr uint32_t kNotifyNext = 0x104;  // the next method is notified when it has run
constexpr uint32_t kLink0 = 0x200;       // the first link; link k is kLink0 + 4k
constexpr uint32_t kLink1 = 0x204;
constexpr uint32_t kLink2 = 0x208;
constexpr uint32_t kLink3 = 0x20C;
// The word at 0x300 of a made object that the model keeps without acting on it (a
// drawing object's operation, a selector's choice).
constexpr uint32_t kSetting = 0x300;

// --- A class's creator (the class number bound) ---------------------------------------
constexpr uint32_t kCreate = 0x300;  // makes an object of the class with the handle written
// Creators of the objects that are opened by name (console, window, game-port device):
// the memory object holding the name, the name's byte offset in it and its length.
constexpr uint32_t kNameMemory = 0x308;
constexpr uint32_t kNameOffset = 0x30C;
constexpr uint32_t kNameLength = 0x310;

// --- Memory (classes 2 and 3, and memory object 0xFFD) --------------------------------
constexpr uint32_t kRegionAddress = 0x300;   // linear address
constexpr uint32_t kRegionSelector = 0x304;  // the flat data selector
constexpr uint32_t kRegionLimit = 0x308;     // the highest byte offset

// --- Drawing objects (lines, triangles, textured quads) and windows --------------------
constexpr uint32_t kImage = 0x200;  // the image drawn into; a window's own image
// Window: the buffer of its surface, and the images drawn into that surface
// (kDrawnImages + 4i, 0x208-0x21C).
constexpr uint32_t kWindowBuffer = 0x204;
constexpr uint32_t kDrawnImages = 0x208;

// --- Game-port device (class 8) ------------------------------------------------------
constexpr uint32_t kDeviceInput = 0x200;  // the input object (class 7) carrying its value

// --- Input request (class 9): input k, result slot j ----------------------------------
constexpr uint32_t kRequestInputs = 0x200;    // + 4k
constexpr uint32_t kRequestTimeout = 0x308;   // kept: the model answers every request at once
constexpr uint32_t kRequestFormat = 0x30C;    // kept: the model has the one 16-bit form
constexpr uint32_t kRequestCount = 0x310;     // the number of inputs
constexpr uint32_t kRequestResult = 0x400;    // + 4j: the memory object of the results
constexpr uint32_t kRequestNotifier = 0x420;  // + 4j
constexpr uint32_t kRequestOffset = 0x440;    // + 4j: the byte offset of the results
constexpr uint32_t kRequestLength = 0x460;    // + 4j: their byte length
constexpr uint32_t kRequestSample = 0x480;    // + 4j: samples every input into slot j

// --- Flip (class 0xC): buffer i ---------------------------------------------------------
constexpr uint32_t kFlipBuffers = 0x204;   // + 4i: the buffer object of each surface
constexpr uint32_t kFlipNotifier = 0x400;  // + 4i
constexpr uint32_t kFlipTo = 0x500;        // + 4i: draws into buffer i, shows the other

// --- Blend stage (class 0x11) ---------------------------------------------------------
constexpr uint32_t kBlendResult = 0x200;  // the image the blended quad goes to
constexpr uint32_t kBlendWith = 0x208;    // the pattern's image, or the window's own
constexpr uint32_t kBlendSource = 0x20C;  // the textured quad's image

// --- Pattern (class 0x18) ------------------------------------------------------------
constexpr uint32_t kPatternShape = 0x308;  // kept: the model has the one 8 x 8 mask
constexpr uint32_t kPatternColour0 = 0x310;
constexpr uint32_t kPatternColour1 = 0x314;
constexpr uint32_t kPatternMaskLow = 0x318;
constexpr uint32_t kPatternMaskHigh = 0x31C;

// --- Lines (class 0x1B) and triangles (class 0x1D) -------------------------------------
constexpr uint32_t kColour = 0x304;
constexpr uint32_t kLinePairs = 0x400;    // 0x400-0x4FC: start and end of each line
constexpr uint32_t kLineOnward = 0x500;   // 0x500-0x5FC: a line from the last point written
constexpr uint32_t kTriangle = 0x310;     // 0x310, 0x314, 0x318: one triangle, drawn at 0x318
constexpr uint32_t kTriangleStrip = 0x400;  // 0x400-0x4FC: the next point of a strip

// --- Textured quads (class 0x34) --------------------------------------------------------
constexpr uint32_t kQuadControl = 0x304;   // the size and the form of the texels
constexpr uint32_t kQuadCorners = 0x310;   // 0x310-0x31C: texels (0, 0), (0, h), (w, 0), (w, h)
constexpr uint32_t kQuadWeights01 = 0x380;  // the weights of corners 0 (low half) and 1
constexpr uint32_t kQuadWeights23 = 0x384;  // of corners 2 and 3
constexpr uint32_t kQuadTexels = 0x400;    // 0x400-0x4FC: two texels a word

}  // namespace method

}  // namespace plat::nv1
