/*
 * Turns models and sprites into one linked list of drawing commands per frame, sorted from far to
 * near. A model's vertices go through the current matrix and the projection, and its polygons that
 * pass the depth, screen and facing tests each take a command and a depth node; sprites skip those
 * tests. Both arrays live in g_CommandList, where P3d_EndFrame sorts the nodes, links the commands
 * and starts the next list. P3d_InitScreen must run first, and a model set must be relocated
 * before its models are drawn.
 */
#include "lorvantis/front/p3d.h"

#include <cstring>

#include "lorvantis/front/matrix.h"
#include "lorvantis/front/rotation.h"
#include "lorvantis/front/vreg.h"

namespace lorv {

CommandListState g_CommandList;
ProjectionState g_Projection = {0, 0, 0, 0, 0, 0, 0, 0.0f, 1, 0.0f, 0.0f};

namespace {

constexpr int kBuckets = 64;
// Depths are sorted on 18 bits: 16 for the depth inside a layer and two for the layer. The bias
// starts a frame at 0x30000 and drops by 0x10000 with each P3d_SetProjection, so later layers sort
// nearer. A fourth drop in one frame would go below 0 and wrap round to the farthest layer.
constexpr int32_t kLayer = 0x10000;
constexpr int32_t kResetBias = 0x30000;
constexpr int32_t kResetPreviousDepth = 30000;

// A new command and its node, or nullptr when the buffer or the node array is full
// (the submission is refused and counted).
DrawCommand* takeSlot() {
  CommandListState& l = g_CommandList;
  // Checking both arrays here is what lets appendNode take its node without a test of its own, so
  // each successful takeSlot is followed by one appendNode.
  if (l.writeSlot >= kCommandSlots || l.nodeCount >= kDepthNodes) {
    ++l.refusedCommands;
    return nullptr;
  }
  DrawCommand* c = &l.command[l.writeSlot++];
  l.lastCommand = c;
  return c;
}

void appendNode(DrawCommand* command, int32_t depth) {
  CommandListState& l = g_CommandList;
  DepthNode& n = l.node[l.nodeCount++];
  n.next = nullptr;
  n.depth = depth + l.layerBias;
  n.firstCommand = command;
  n.lastCommand = command;
}

uint32_t packPoint(const ScreenVertex* v) {
  return static_cast<uint32_t>(static_cast<uint16_t>(v->x)) | (static_cast<uint32_t>(static_cast<uint16_t>(v->y)) << 16);
}

// The packed average of the four corners lies on the screen (negative halves count as large).
bool P3d_CentreOnScreen(const ScreenVertex* a, const ScreenVertex* b, const ScreenVertex* c, const ScreenVertex* d) {
  // Adds x and y in one word, and the masks remove the bits that the shift moves from y into x.
  // Corners (100, 50), (200, 50), (200, 150) and (100, 150) average to (150, 100). A mean x of -10
  // comes out as 0x3FF6 = 16374, beyond the widest screen.
  uint32_t ac = ((packPoint(a) + packPoint(c)) >> 1) & 0x7FFF7FFF;
  uint32_t bd = ((packPoint(b) + packPoint(d)) >> 1) & 0x7FFF7FFF;
  uint32_t average = ((ac + bd) >> 1) & 0x3FFF3FFF;
  return (average >> 16) < g_Projection.screenHeight && (average & 0xFFFF) < g_Projection.screenWidth;
}

// Fixed bounds of the logical screen's visible part.
int P3d_OutCode(const ScreenVertex* v) {
  int code = 0;
  if (v->y < 0) code |= 8;
  if (v->y >= 240) code |= 4;
  if (v->x >= 336) code |= 2;
  if (v->x < 16) code |= 1;
  return code;
}

// An edge is ruled out when both ends lie beyond the same side. This is a coarse test: (-50, 200)
// is left and (100, 300) below, so the codes share no bit and the edge passes although it misses
// the corner of the screen.
bool P3d_EdgeMayShow(const ScreenVertex* p, const ScreenVertex* q) { return (P3d_OutCode(p) & P3d_OutCode(q)) == 0; }

// The polygon faces away when its rotated normal points along the view of corner A.
bool P3d_FacesViewer(const ModelPolygon* polygon, const float cornerA[3]) {
  float normal[3];
  Mst_RotateNormal(polygon, normal);
  // The current matrix must still be the one that produced cornerA. A polygon seen edge-on gives 0
  // and counts as facing.
  return Mst_Dot256(normal, cornerA) <= 0;
}

void P3d_SubmitPolygons(const ModelHeader* model, const float (*view)[3], const ScreenVertex* screen) {
  CommandListState& l = g_CommandList;
  for (uint16_t p = 0; p < model->polygonCount; ++p) {
    const ModelPolygon* polygon = &model->polygons[p];
    const PolygonAttribute* attr = &model->attributes[p];
    int index[4];
    bool inside = true;
    for (int k = 0; k < 4; ++k) {
      index[k] = polygon->vertex[k] >> 4;
      inside = inside && index[k] < model->vertexCount;
    }
    if (!inside) continue;  // a reference past the model's vertices is never followed
    const ScreenVertex* a = &screen[index[0]];
    const ScreenVertex* b = &screen[index[1]];
    const ScreenVertex* c = &screen[index[2]];
    const ScreenVertex* d = &screen[index[3]];
    // P3d_ProjectVertex gives depth 0 to a vertex nearer than the near distance, so a polygon that
    // reaches past it is dropped whole rather than clipped.
    if (a->depth <= 0 || b->depth <= 0 || c->depth <= 0 || d->depth <= 0) continue;
    if (!P3d_QuadOnScreen(a, b, c, d)) continue;
    if ((attr->control & kAttrDoubleSided) == 0 && !P3d_FacesViewer(polygon, view[index[0]])) continue;
    DrawCommand* command = takeSlot();
    // With no room left the rest of the model is given up, and the refusal is counted once, not
    // once per polygon.
    if (!command) return;
    command->control = static_cast<uint16_t>(kCommandJump | (attr->control & 0x3F));
    command->drawMode = attr->drawMode;
    command->colour = attr->colour;
    command->texture = attr->texture;
    command->size = kCommandSize16x16;
    command->ax = a->x;
    command->ay = a->y;
    command->bx = b->x;
    command->by = b->y;
    command->cx = c->x;
    command->cy = c->y;
    command->dx = d->x;
    command->dy = d->y;
    int32_t depth;
    // Picks the one depth that sorts the whole polygon: nearest corner, farthest corner, mean, or
    // one less than the polygon before. Corners at 100, 120, 140 and 160 give 100, 160 or 130; a
    // mode 3 polygon after that mean gets 129 and is drawn just after it, on top.
    switch ((attr->control >> 10) & 3) {
      case 0: {
        depth = a->depth;
        if (b->depth < depth) depth = b->depth;
        if (c->depth < depth) depth = c->depth;
        if (d->depth < depth) depth = d->depth;
        break;
      }
      case 1: {
        depth = a->depth;
        if (b->depth > depth) depth = b->depth;
        if (c->depth > depth) depth = c->depth;
        if (d->depth > depth) depth = d->depth;
        break;
      }
      case 2: depth = (b->depth + c->depth + d->depth + a->depth) >> 2; break;
      default: depth = l.previousDepth - 1; break;
    }
    appendNode(command, depth);
    // Kept without the layer bias and across models, so a mode 3 polygon that opens a model
    // follows the last polygon of an earlier one. Sprites do not change it.
    l.previousDepth = depth;
  }
}

// Adding at the tail keeps nodes of one bucket in the order they came, which the later sort passes
// rely on.
void append(DepthNode** head, DepthNode** tail, DepthNode* n) {
  n->next = nullptr;
  if (*tail) {
    (*tail)->next = n;
  } else {
    *head = n;
  }
  *tail = n;
}

void P3d_ClearBuckets(DepthNode** head, DepthNode** tail) {
  for (int i = 0; i < kBuckets; ++i) head[i] = tail[i] = nullptr;
}

// Concatenates the buckets from 63 down to 0; the last node's next is cleared.
DepthNode* P3d_CollectBuckets(DepthNode** head, DepthNode** tail) {
  DepthNode* first = nullptr;
  DepthNode* last = nullptr;
  // Going from high to low puts the largest depth first, so far commands are drawn before near
  // ones.
  for (int i = kBuckets - 1; i >= 0; --i) {
    if (!head[i]) continue;
    if (last) {
      last->next = head[i];
    } else {
      first = head[i];
    }
    last = tail[i];
  }
  if (last) last->next = nullptr;
  return first;
}

// The first pass walks the node array because the nodes have no links yet; the later passes follow
// the list that this one produces.
void P3d_DistributeFirst(DepthNode** head, DepthNode** tail) {
  CommandListState& l = g_CommandList;
  for (int i = 0; i < l.nodeCount; ++i) {
    DepthNode* n = &l.node[i];
    int b = n->depth & 0x3F;
    append(&head[b], &tail[b], n);
  }
}

void P3d_Distribute(DepthNode* list, int shift, DepthNode** head, DepthNode** tail) {
  while (list) {
    // The successor must be read first, since append clears the node's link.
    DepthNode* next = list->next;
    int b = (list->depth >> shift) & 0x3F;
    append(&head[b], &tail[b], list);
    list = next;
  }
}

// Slots 0 and 1 are the fixed head and end of the chain, and the sorted commands are linked
// between them. With no nodes the head leads straight to the end, so the list can be walked in an
// empty frame too.
void P3d_LinkCommands(DepthNode* first) {
  CommandListState& l = g_CommandList;
  DrawCommand* head = &l.command[0];
  DrawCommand* end = &l.command[1];
  if (!first) {
    head->link = P3d_LinkOf(end);
    return;
  }
  head->link = P3d_LinkOf(first->firstCommand);
  for (DepthNode* n = first; n; n = n->next) {
    n->lastCommand->link = P3d_LinkOf(n->next ? n->next->firstCommand : end);
  }
}

void P3d_TransformVertices(const ModelHeader* model, float (*view)[3], ScreenVertex* screen) {
  // The view-space positions are kept beside the screen ones because the facing test needs them
  // later.
  Mst_TransformVertices(model->vertices, model->vertexCount, view);
  for (uint16_t i = 0; i < model->vertexCount; ++i) screen[i] = P3d_ProjectVertex(view[i]);
}

}  // namespace

uint16_t P3d_LinkOf(const DrawCommand* command) {
  // A link is the slot number times 4, so slot 5 becomes 20 and P3d_CommandAt turns 20 back into
  // 5. It has 16 bits, which limits links to slots below 16384.
  return static_cast<uint16_t>((command - &g_CommandList.command[0]) * 4);
}

DrawCommand* P3d_CommandAt(uint16_t link) { return &g_CommandList.command[0] + ((link & 0xFFFC) >> 2); }

// Only the counters, the bias and the two fixed commands are reset. The commands and links of the
// finished frame stay readable until new submissions overwrite them from slot 2 on.
void P3d_ResetList() {
  CommandListState& l = g_CommandList;
  l.command[0].control = kCommandHead;
  l.command[1].control = kCommandEnd;
  l.writeSlot = 2;
  l.nodeCount = 0;
  l.layerBias = kResetBias;
  l.previousDepth = kResetPreviousDepth;
  g_Projection.centreX = g_Projection.halfWidth;
  g_Projection.centreY = g_Projection.halfHeight;
}

void P3d_InitScreen(uint16_t resolutionIndex, const TextureEntry* textureTable, int32_t) {
  g_CommandList.textureTable = textureTable;
  Mst_Reset();
  P3d_ResetList();
  static const uint16_t kWidths[4] = {320, 352, 640, 704};
  static const uint16_t kHeights[8] = {224, 240, 256, 0, 448, 480, 512, 0};
  // Bits 2 and 3 choose the width; bits 0 and 1 choose the height, with bit 4 selecting the upper
  // half of the height table. Index 5 gives width entry 1 and height entry 1, 352 x 240; index
  // 0x15 gives 352 x 480.
  unsigned index = resolutionIndex & 0x1F;
  ProjectionState& p = g_Projection;
  p.screenWidth = kWidths[(index >> 2) & 3];
  p.screenHeight = kHeights[(index & 3) | ((index >> 2) & 4)];
  p.halfWidth = static_cast<uint16_t>(p.screenWidth / 2);
  p.halfHeight = static_cast<uint16_t>(p.screenHeight / 2);
  // This call also lowers the layer bias, so the first frame after start-up begins at 0x20000
  // instead of 0x30000.
  P3d_SetProjection(0, 0, 0, 0, 0x7FFF, p.halfWidth, p.halfHeight);
  P3d_SetFieldOfView(0x2AAA);
  // Cell plane 0 on top, then the sprites, the rotation plane and planes 1, 2 and 3.
  Vreg_SetPriority(1, 7);
  Vreg_SetPriority(0xFFF9, 6);
  Vreg_SetPriority(5, 4);
  Vreg_SetPriority(0, 3);
  Vreg_SetPriority(3, 2);
  Vreg_SetPriority(2, 1);
}

void P3d_SetFrameCallback(FrameCallback routine) { g_CommandList.frameCallback = routine; }

void P3d_SetFieldOfView(uint16_t angle) {
  ProjectionState& p = g_Projection;
  p.fieldOfView = angle;
  uint16_t half = static_cast<uint16_t>(static_cast<int16_t>(angle) >> 1);
  // Half the screen width over the tangent of half the angle. For 0x2AAA, about 60 degrees, and a
  // half width of 176 this is about 304.9. The half width must be set already, and the angle must
  // lie above 0 and below 0x8000, or the tangent is zero or negative.
  p.focalLength = p.halfWidth / (Mst_TableSin(half) / Mst_TableCos(half));
  int16_t distance = static_cast<int16_t>(P3d_FloatToInt(p.focalLength));
  for (RotationParams& r : g_RotationParams) {
    r.viewZ = distance;
    r.centreZ = distance;
  }
  // The near distance is a fraction of the focal length, so it has to be worked out again.
  P3d_SetNearMode(p.nearMode);
}

void P3d_SetNearMode(uint16_t mode) {
  ProjectionState& p = g_Projection;
  float factor = 0.5f;
  if (mode == 2) factor = 0.25f;
  if (mode == 3) factor = 0.125f;
  p.nearDistance = p.focalLength * factor;
  p.nearMode = mode;
}

// The first four arguments are ignored. The far distance is built from the near distance of this
// moment, and a later P3d_SetNearMode leaves it unchanged.
void P3d_SetProjection(int16_t, int16_t, int16_t, int16_t, int16_t range, uint16_t centreX, uint16_t centreY) {
  g_CommandList.layerBias -= kLayer;
  g_Projection.centreX = centreX;
  g_Projection.centreY = centreY;
  g_Projection.farDistance = static_cast<float>(range) + g_Projection.nearDistance;
}

ScreenVertex P3d_ProjectVertex(const float view[3]) {
  const ProjectionState& p = g_Projection;
  float x = view[0], y = view[1], z = view[2];
  float divisor = z;
  ScreenVertex s;
  // A point too near, or behind the viewer, is divided by the near distance, which avoids a zero
  // or negative divisor; depth 0 marks it for P3d_SubmitPolygons. Beyond the far distance, both
  // depth and divisor stop growing.
  if (z < p.nearDistance) {
    s.depth = 0;
    divisor = p.nearDistance;
  } else if (z > p.farDistance) {
    s.depth = P3d_FloatToInt(p.farDistance);
    divisor = p.farDistance;
  } else {
    s.depth = P3d_FloatToInt(z);
  }
  // With a focal length of 304 and centre 176, x = 10 at z = 100 gives 30.4, cut to 30, so 206 on
  // the screen.
  s.x = static_cast<int16_t>(p.centreX + P3d_FloatToInt(x / divisor * p.focalLength));
  s.y = static_cast<int16_t>(p.centreY + P3d_FloatToInt(y / divisor * p.focalLength));
  return s;
}

bool P3d_QuadOnScreen(const ScreenVertex* a, const ScreenVertex* b, const ScreenVertex* c, const ScreenVertex* d) {
  if (P3d_CentreOnScreen(a, b, c, d)) return true;
  // The diagonal is tried as well as the four edges, for quads whose middle crosses the screen
  // while their edges stay outside.
  return P3d_EdgeMayShow(a, b) || P3d_EdgeMayShow(b, c) || P3d_EdgeMayShow(c, d) || P3d_EdgeMayShow(d, a) ||
         P3d_EdgeMayShow(a, c);
}

void P3d_DrawModel(const ModelHeader* model) {
  // The limit protects the two fixed arrays below; a larger model is skipped whole.
  if (!model || model->vertexCount > kModelMaxVertices) return;
  float view[kModelMaxVertices][3];
  ScreenVertex screen[kModelMaxVertices];
  P3d_TransformVertices(model, view, screen);
  P3d_SubmitPolygons(model, view, screen);
}

void P3d_DrawSprite(const SpritePosition* position, const PolygonAttribute* sprite, uint16_t angle) {
  const ProjectionState& p = g_Projection;
  float width, height;
  // A size of 0 or more scales the texture: 2 with a 32 x 16 texture gives 64 x 32 pixels. A
  // negative size is a square in view units that shrinks with distance: -20 at z = 152 with a
  // focal length of 304 gives 40 pixels. The position is not divided by z in either form; x and y
  // are offsets from the projection centre.
  if (position->size >= 0.0f) {
    const TextureEntry* t = g_CommandList.textureTable ? &g_CommandList.textureTable[sprite->texture] : nullptr;
    width = t ? position->size * t->width : 0.0f;
    height = t ? position->size * t->height : 0.0f;
  } else {
    float z = position->z;
    if (z < p.nearDistance) z = p.nearDistance;
    if (z > p.farDistance) z = p.farDistance;
    width = height = -position->size / z * p.focalLength;
  }
  // The console's zoom-point codes pick the anchor; any other code anchors at the centre.
  float ax = width / 2, ay = height / 2;
  switch ((sprite->control >> 8) & 0xF) {
    case 5: ax = 0; ay = 0; break;
    case 6: ax = width / 2; ay = 0; break;
    case 7: ax = width; ay = 0; break;
    case 9: ax = 0; ay = height / 2; break;
    case 10: break;
    case 11: ax = width; ay = height / 2; break;
    case 13: ax = 0; ay = height; break;
    case 14: ax = width / 2; ay = height; break;
    case 15: ax = width; ay = height; break;
    default: break;
  }
  float s = Mst_TableSin(angle), c = Mst_TableCos(angle);
  // Corners are measured from the anchor, so the sprite turns about it and the anchor stays at the
  // given position. A quarter turn takes the offset (10, 0) to (0, -10).
  const float lx[4] = {-ax, width - ax, width - ax, -ax};
  const float ly[4] = {-ay, -ay, height - ay, height - ay};
  int16_t x[4], y[4];
  for (int k = 0; k < 4; ++k) {
    x[k] = static_cast<int16_t>(P3d_FloatToInt(position->x + lx[k] * c + ly[k] * s) + p.centreX);
    y[k] = static_cast<int16_t>(P3d_FloatToInt(position->y - lx[k] * s + ly[k] * c) + p.centreY);
  }
  DrawCommand* command = takeSlot();
  if (!command) return;
  command->control = static_cast<uint16_t>(kCommandJump | (sprite->control & 0x3F));
  command->drawMode = sprite->drawMode;
  command->colour = sprite->colour;
  command->texture = sprite->texture;
  command->size = kCommandSize16x16;
  command->ax = x[0];
  command->ay = y[0];
  command->bx = x[1];
  command->by = y[1];
  command->cx = x[2];
  command->cy = y[2];
  command->dx = x[3];
  command->dy = y[3];
  command->spare = 0;
  // Unlike a polygon, a sprite closer than the near distance is still drawn; z = 0 gives depth 0,
  // the front of its layer.
  int32_t depth = position->z > p.farDistance ? P3d_FloatToInt(p.farDistance) : P3d_FloatToInt(position->z);
  appendNode(command, depth);
}

void P3d_SortAndLink() {
  CommandListState& l = g_CommandList;
  if (l.nodeCount == 0) {
    P3d_LinkCommands(nullptr);
    return;
  }
  DepthNode* head[kBuckets];
  DepthNode* tail[kBuckets];
  P3d_ClearBuckets(head, tail);
  P3d_DistributeFirst(head, tail);
  DepthNode* list = P3d_CollectBuckets(head, tail);
  // Three passes of six bits, lowest first, cover the 18 bits of depth and layer. Depth 100 with
  // bias 0x20000 is 131172, which goes to buckets 36, 1 and 32. As each pass keeps the order of
  // equals, commands of the same depth stay in submission order.
  static const int kShifts[2] = {6, 12};
  for (int shift : kShifts) {
    P3d_ClearBuckets(head, tail);
    P3d_Distribute(list, shift, head, tail);
    list = P3d_CollectBuckets(head, tail);
  }
  P3d_LinkCommands(list);
}

void P3d_EndFrame() {
  // The callback must come before the sort and the reset, while the frame's list is still open.
  if (g_CommandList.frameCallback) g_CommandList.frameCallback();
  P3d_SortAndLink();
  P3d_ResetList();
}

int32_t P3d_RelocateModelSet(const ModelSetFiles& f) {
  // An empty PD file needs no other data and passes as a set without models.
  if (!f.pd || (f.pdBytes && (!f.poin || !f.poly || !f.attr))) return 1;
  auto aligned = [](const void* p) { return (reinterpret_cast<uintptr_t>(p) & 3) == 0; };
  if (!aligned(f.pd) || !aligned(f.poin) || !aligned(f.poly) || !aligned(f.attr)) return 1;
  uint32_t count = f.pdBytes / sizeof(ModelHeader);
  auto* raw = static_cast<uint8_t*>(f.pd);
  // Check every model first, so that a rejected set is left as it was read.
  for (uint32_t m = 0; m < count; ++m) {
    uint32_t word[3];
    uint16_t counts[2];
    std::memcpy(word, raw + m * 16, sizeof word);
    std::memcpy(counts, raw + m * 16 + 12, sizeof counts);
    // The sums are 64 bits wide because an offset such as 0xFFFFFFF0 plus 24 bytes would wrap to 8
    // in 32 bits and pass the test.
    uint64_t vertexEnd = uint64_t(word[0]) + uint64_t(counts[0]) * sizeof(ModelVertex);
    uint64_t polygonEnd = uint64_t(word[1]) + uint64_t(counts[1]) * sizeof(ModelPolygon);
    uint64_t attributeEnd = uint64_t(word[2]) + uint64_t(counts[1]) * sizeof(PolygonAttribute);
    if (vertexEnd > f.poinBytes || polygonEnd > f.polyBytes || attributeEnd > f.attrBytes) return 1;
    // The records are read in place: vertices and polygons need 4-byte, attributes 2-byte alignment.
    if (((word[0] | word[1]) & 3) != 0 || (word[2] & 1) != 0) return 1;
    const auto* polygons = reinterpret_cast<const ModelPolygon*>(static_cast<const uint8_t*>(f.poly) + word[1]);
    for (uint16_t p = 0; p < counts[1]; ++p) {
      for (uint16_t ref : polygons[p].vertex) {
        if ((ref >> 4) >= counts[0]) return 1;
      }
    }
  }
  for (uint32_t m = 0; m < count; ++m) {
    uint32_t word[3];
    std::memcpy(word, raw + m * 16, sizeof word);
    const void* address[3] = {static_cast<const uint8_t*>(f.poin) + word[0], static_cast<const uint8_t*>(f.poly) + word[1],
                              static_cast<const uint8_t*>(f.attr) + word[2]};
    // Only the three pointer words are replaced; the counts behind them stay. A set must go
    // through here once, since its words are no longer offsets afterwards.
    std::memcpy(raw + m * 16, address, sizeof address);
  }
  return 0;
}

}  // namespace lorv
