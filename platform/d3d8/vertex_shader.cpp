/*
 * Checks a vs.1.0 or 1.1 token stream, turns it into a list of instructions and runs that list
 * over a batch of vertices, one vertex to a lane. Decoding settles register ranges, masks and
 * operand kinds, and the machine relies on those checks afterwards. Building a machine maps
 * registers to slots in one file, spreads the constants over the lanes and picks a fast step for
 * each instruction that has one. A run loads the inputs and resets the written registers, executes
 * the instructions in order, then gathers each lane into an output record. Fast steps and the
 * interpreter share the register file and a0, so they can alternate within one program; inputs
 * must be filled in before the run starts.
 */
#include "platform/d3d8/vertex_shader.h"

#include <cmath>
#include <cstring>
#include <limits>
#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

namespace plat::d3d8 {

namespace {

// Set in destination and source tokens and clear in instruction tokens, which lets the decoder
// notice at once when it is out of step with the stream.
constexpr uint32_t kParamBit = 0x80000000u;

// The result is false in every case, so a caller can report and leave in one statement; error may
// be null.
bool Fail(std::string* error, const std::string& why) {
  if (error) *error = why;
  return false;
}

uint8_t RegType(DWORD token) { return uint8_t((token & D3DSP_REGTYPE_MASK) >> D3DSP_REGTYPE_SHIFT); }

bool DecodeDest(DWORD token, ShaderDest* d, std::string* error) {
  if (!(token & kParamBit)) return Fail(error, "destination token expected");
  d->type = RegType(token);
  d->index = uint16_t(token & D3DSP_REGNUM_MASK);
  // Brings the write mask down to four bits with x lowest, so a write to x and z gives 5. The
  // steps test it as mask >> component & 1.
  d->mask = uint8_t((token & D3DSP_WRITEMASK_ALL) >> 16);
  if (d->mask == 0) return Fail(error, "empty write mask");
  switch (d->type) {
    case D3DSPR_TEMP:
      if (d->index >= kShaderTemps) return Fail(error, "temporary register out of range");
      return true;
    case D3DSPR_ADDR:
      // The machine keeps a single integer per lane for a0 and never looks at the mask when it
      // stores one, so a write to anything but x has to be stopped here.
      if (d->index != 0 || d->mask != 1) return Fail(error, "only a0.x can be written");
      return true;
    case D3DSPR_RASTOUT:
      // Position, fog and point size have three consecutive slots in the register file; a larger
      // index would land on the colours.
      if (d->index > D3DSRO_POINT_SIZE) return Fail(error, "rasteriser output out of range");
      return true;
    case D3DSPR_ATTROUT:
      if (d->index > 1) return Fail(error, "colour output out of range");
      return true;
    case D3DSPR_TEXCRDOUT:
      if (d->index >= kShaderTexCoords) return Fail(error, "texture coordinate output out of range");
      return true;
    default:
      return Fail(error, "register cannot be written");
  }
}

bool DecodeSource(DWORD token, ShaderSource* s, std::string* error) {
  if (!(token & kParamBit)) return Fail(error, "source token expected");
  s->type = RegType(token);
  s->index = uint16_t(token & D3DSP_REGNUM_MASK);
  s->relative = (token & D3DVS_ADDRESSMODE_MASK) == D3DVS_ADDRMODE_RELATIVE;
  const DWORD modifier = token & D3DSP_SRCMOD_MASK;
  if (modifier != D3DSPSM_NONE && modifier != D3DSPSM_NEG) return Fail(error, "source modifier not in vs.1.1");
  s->negate = modifier == D3DSPSM_NEG;
  const DWORD swizzle = (token & D3DVS_SWIZZLE_MASK) >> D3DVS_SWIZZLE_SHIFT;
  // Two bits for each component, x lowest. The value 0xE4 is 11 10 01 00 in binary and gives 0, 1,
  // 2, 3, the order that changes nothing; 0 gives x four times.
  for (int i = 0; i < 4; ++i) s->swizzle[i] = uint8_t((swizzle >> (2 * i)) & 3);
  if (s->relative && s->type != D3DSPR_CONST) return Fail(error, "only constants are addressed through a0");
  switch (s->type) {
    case D3DSPR_TEMP:
      if (s->index >= kShaderTemps) return Fail(error, "temporary register out of range");
      return true;
    case D3DSPR_INPUT:
      if (s->index >= kShaderInputs) return Fail(error, "input register out of range");
      return true;
    case D3DSPR_CONST:
      // A relative index cannot be judged yet because a0 is known only while running. The fetch
      // checks the sum for each lane and reads zero outside the constants.
      if (!s->relative && s->index >= kShaderConstants) return Fail(error, "constant register out of range");
      return true;
    default:
      return Fail(error, "register cannot be read");
  }
}

}  // namespace

// Tells the decoder how many source tokens follow the destination. The answer -1 covers whatever
// the machine cannot run, and also def, comment and end, which the decoder has to handle before it
// asks.
int ShaderSourceCount(DWORD opcode) {
  switch (opcode) {
    case D3DSIO_NOP: return 0;
    case D3DSIO_MOV:
    case D3DSIO_RCP:
    case D3DSIO_RSQ:
    case D3DSIO_EXP:
    case D3DSIO_LOG:
    case D3DSIO_LIT:
    case D3DSIO_FRC:
    case D3DSIO_EXPP:
    case D3DSIO_LOGP: return 1;
    case D3DSIO_ADD:
    case D3DSIO_SUB:
    case D3DSIO_MUL:
    case D3DSIO_DP3:
    case D3DSIO_DP4:
    case D3DSIO_MIN:
    case D3DSIO_MAX:
    case D3DSIO_SLT:
    case D3DSIO_SGE:
    case D3DSIO_DST:
    case D3DSIO_M4x4:
    case D3DSIO_M4x3:
    case D3DSIO_M3x4:
    case D3DSIO_M3x3:
    case D3DSIO_M3x2: return 2;
    case D3DSIO_MAD: return 3;
    default: return -1;
  }
}

// Counts tokens up to and including the end token, version included, and gives 0 when no end turns
// up within the limit. Nothing is validated here; the version token is not even read.
size_t VertexShaderLength(const DWORD* tokens, size_t limit) {
  if (!tokens || limit == 0) return 0;
  size_t i = 1;  // the version
  while (i < limit) {
    const DWORD t = tokens[i];
    if (t == D3DVS_END()) return i + 1;
    if ((t & D3DSI_OPCODE_MASK) == D3DSIO_COMMENT) {
      // A comment is stepped over whole because its words may hold any value, the end token's
      // among them. A size of 3 moves on by 4 tokens. A size reaching past the limit just ends the
      // loop.
      i += 1 + ((t & D3DSI_COMMENTSIZE_MASK) >> D3DSI_COMMENTSIZE_SHIFT);
      continue;
    }
    ++i;
  }
  return 0;
}

// The output is emptied first and filled along the way, so after a false return it holds only the
// part decoded so far and should not be run. Tokens after the end token are not looked at.
bool DecodeVertexShader(const DWORD* tokens, size_t count, VertexShaderProgram* out, std::string* error) {
  *out = VertexShaderProgram{};
  if (!tokens || count == 0) return Fail(error, "no tokens");
  out->version = tokens[0];
  if (tokens[0] != D3DVS_VERSION(1, 0) && tokens[0] != D3DVS_VERSION(1, 1))
    return Fail(error, "not a vertex shader 1.0 or 1.1");
  size_t i = 1;
  for (;;) {
    // From here on i never exceeds count, since each advance below is checked against count - i
    // first. That keeps the unsigned subtraction from wrapping.
    if (i >= count) return Fail(error, "no end token");
    const DWORD t = tokens[i++];
    if (t == D3DVS_END()) return true;
    const DWORD opcode = t & D3DSI_OPCODE_MASK;
    if (opcode == D3DSIO_COMMENT) {
      const size_t words = (t & D3DSI_COMMENTSIZE_MASK) >> D3DSI_COMMENTSIZE_SHIFT;
      if (words > count - i) return Fail(error, "comment past the end");
      i += words;
      continue;
    }
    if (t & kParamBit) return Fail(error, "instruction token expected");
    if (opcode == D3DSIO_DEF) {
      // Five words follow a def: the constant's token and its four floats.
      if (count - i < 5) return Fail(error, "def past the end");
      const DWORD p = tokens[i];
      if (!(p & kParamBit) || RegType(p) != D3DSPR_CONST || (p & D3DSP_REGNUM_MASK) >= kShaderConstants)
        return Fail(error, "def names a constant c0-c95");
      Vec4 value;
      // The tokens hold the bit patterns of the floats, so they are copied rather than converted.
      std::memcpy(value.v, tokens + i + 1, 16);
      // Definitions are only listed, in program order and with repeats kept. The machine takes its
      // constants from the array passed to it and does not consult this list.
      out->definitions.emplace_back(int(tokens[i] & D3DSP_REGNUM_MASK), value);
      i += 5;
      continue;
    }
    const int sources = ShaderSourceCount(opcode);
    if (sources < 0) return Fail(error, "instruction not in vs.1.1");
    ShaderInstruction ins;
    ins.opcode = uint16_t(opcode);
    ins.sources = sources;
    // A nop has no parameter tokens at all, not even a destination, so reading one would swallow
    // the next instruction.
    if (opcode != D3DSIO_NOP) {
      if (count - i < size_t(1 + sources)) return Fail(error, "instruction past the end");
      if (!DecodeDest(tokens[i++], &ins.dest, error)) return false;
      for (int s = 0; s < sources; ++s)
        if (!DecodeSource(tokens[i++], &ins.src[s], error)) return false;
      if (ins.dest.type == D3DSPR_ADDR && opcode != D3DSIO_MOV) return Fail(error, "a0 is written by mov only");
      const bool matrix = opcode >= D3DSIO_M4x4 && opcode <= D3DSIO_M3x2;
      // Row n of the matrix is found by adding n to the constant's index, which the fetch does for
      // constants only.
      if (matrix && ins.src[1].type != D3DSPR_CONST) return Fail(error, "matrix rows come from constants");
      // Each row of the result is a dot product with the same source vector. Refusing m4x4 r0, r0,
      // c0 means that vector cannot change while the rows are being written.
      if (matrix && ins.dest.type == D3DSPR_TEMP &&
          (ins.src[0].type == D3DSPR_TEMP && ins.src[0].index == ins.dest.index))
        return Fail(error, "matrix result overwrites its source");
    }
    out->code.push_back(ins);
  }
}

namespace {

// The register file: inputs, temporaries, constants, a register that
// always reads zero, then the outputs. Constants are kept once, not per
// lane; their slots in the file only name them.
constexpr int kFileTemps = kShaderInputs;
constexpr int kFileConstants = kFileTemps + kShaderTemps;
// Sits directly after the constants so that one range test, from kFileConstants to kFileZero,
// recognises everything that is read from the spread constants.
constexpr int kFileZero = kFileConstants + kShaderConstants;
constexpr int kFileRast = kFileZero + 1;
// The three slots skipped are position, fog and point size, reached by adding their D3DSRO index
// to kFileRast.
constexpr int kFileColours = kFileRast + 3;
constexpr int kFileTexCoords = kFileColours + 2;
constexpr int kFileSize = kFileTexCoords + kShaderTexCoords;
// A marker for a destination, not a slot: a0 lives in a0_, outside the register file.
constexpr uint16_t kAddress = 0xFFFF;
constexpr int kLanes = VertexShaderMachine::kLanes;

// Gives the slot of a decoded register. Types without a slot share the zero register, and the
// constructor drops an instruction whose destination ends up there.
int FileIndex(uint8_t type, int index) {
  switch (type) {
    case D3DSPR_TEMP: return kFileTemps + index;
    case D3DSPR_INPUT: return index;
    case D3DSPR_CONST: return index < kShaderConstants ? kFileConstants + index : kFileZero;
    case D3DSPR_RASTOUT: return kFileRast + index;
    case D3DSPR_ATTROUT: return kFileColours + index;
    case D3DSPR_TEXCRDOUT: return kFileTexCoords + index;
    default: return kFileZero;
  }
}

// The value a register the program writes holds before it does.
Vec4 Initial(int reg) {
  // Used for three things that must agree: the reset before each batch, the permanent fill of
  // registers the program never writes, and the outputs reported for registers left alone.
  Vec4 r;
  if (reg == kFileRast + D3DSRO_POSITION) r.v[3] = 1;
  if (reg >= kFileColours && reg < kFileTexCoords) r.v[0] = r.v[1] = r.v[2] = r.v[3] = 1;
  if (reg >= kFileTexCoords) r.v[3] = 1;
  return r;
}

// Rounded down; out of +-1e9 (and NaN) the least int. 1e9 is a float, so
// the value is in range exactly when its floor is.
inline int AddressValue(float value) {
  // Without branches, so that a batch's lanes convert together.
  const bool inRange = value >= -1e9f && value <= 1e9f;
  // Converting a float that does not fit an int is undefined, so such a value is swapped for 0
  // before the conversion and replaced again at the end.
  const int i = int(inRange ? value : 0.0f);
  // The conversion cuts towards zero, which is one too high for negative fractions. For -1.5 it
  // gives -1, and as -1 > -1.5 one is taken off to give -2; 2.7 gives 2 and stays.
  const int floor = i - int(float(i) > value);
  // The least int stays negative after a constant's number and a matrix row are added, so a lane
  // with such an address reads the zero row.
  return inRange ? floor : std::numeric_limits<int>::min();
}

}  // namespace

int AddressRegisterValue(float value) { return AddressValue(value); }

// The translated steps. Each computes what Interpret computes for its
// instruction, operation for operation in the same order, four lanes a
// register, and writes the destination's components straight where the
// destination is none of the instruction's sources.
struct VertexShaderMachine::Steps {
#if defined(__SSE2__)
  // m4x4, m4x3, m3x4, m3x3 and m3x2 over constant rows: each row's four
  // values spread once, at translation.
  template <int kRows, bool kFour>
  static void MatrixByConstant(VertexShaderMachine& m, const Op& op, int lanes) {
    // Fetch may return pointers into this, so it has to live as long as the view does.
    Lanes scratch;
    const View a = m.Fetch(op.src[0], 0, lanes, &scratch);
    // Written while the source is still being read, which works only because Choose turns away a
    // matrix whose source is its own destination.
    Lanes& t = m.file_[op.dest];
    for (int row = 0; row < kRows; ++row) {
      if (!(op.mask >> row & 1)) continue;
      // The constructor stored four consecutive rows for each constant source, with swizzle and
      // sign already applied, so the row number is a plain offset. All lanes of a row are equal
      // and lane 0 is enough.
      const Lanes& k = m.broadcast_[size_t(op.src[1].broadcast) + size_t(row)];
      const __m128 b0 = _mm_set1_ps(k.v[0][0]), b1 = _mm_set1_ps(k.v[1][0]), b2 = _mm_set1_ps(k.v[2][0]),
                   b3 = _mm_set1_ps(k.v[3][0]);
      // Goes over all lanes whatever the count; the surplus ones are never reported. The aligned
      // loads need kLanes to be a multiple of four and the arrays to be aligned to 16 bytes.
      for (int l = 0; l < kLanes; l += 4) {
        // Float addition depends on its order, so the sum is built as x + y, then z, then w,
        // matching the expression in Interpret.
        __m128 o = _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_load_ps(a.c[0] + l), b0), _mm_mul_ps(_mm_load_ps(a.c[1] + l), b1)),
                              _mm_mul_ps(_mm_load_ps(a.c[2] + l), b2));
        if constexpr (kFour) o = _mm_add_ps(o, _mm_mul_ps(_mm_load_ps(a.c[3] + l), b3));
        _mm_store_ps(t.v[row] + l, o);
      }
    }
  }

  // The same over c[a0.x + n], the skinning shaders' bones: each group of
  // four lanes loads its four rows and turns them into components, with no
  // pass through a scratch register.
  template <int kRows, bool kFour>
  static void MatrixByRelative(VertexShaderMachine& m, const Op& op, int lanes) {
    Lanes scratch;
    const View a = m.Fetch(op.src[0], 0, lanes, &scratch);
    Lanes& t = m.file_[op.dest];
    const long base = long(op.src[1].reg);
    // Rounded up to whole groups: 5 lanes take 2 groups.
    const int groups = (lanes + 3) / 4;
    for (int g = 0; g < groups; ++g) {
      const int l = 4 * g;
      long at[4];
      // In a last group that is not full, the lanes past the count still hold the 0 that Begin put
      // there, so their index is defined too.
      for (int i = 0; i < 4; ++i) at[i] = base + long(m.a0_[l + i]);
      const __m128 a0 = _mm_load_ps(a.c[0] + l), a1 = _mm_load_ps(a.c[1] + l), a2 = _mm_load_ps(a.c[2] + l),
                   a3 = _mm_load_ps(a.c[3] + l);
      for (int row = 0; row < kRows; ++row) {
        if (!(op.mask >> row & 1)) continue;
        // Rows outside c0-c95 read zero.
        auto rowOf = [&](int i) -> const float* {
          const long index = at[i] + row;
          // The array has one entry more than there are constants, and that entry is zero. With
          // c95 as the first row, row 0 reads c95 and row 1 has index 96 and reads the zero entry.
          return m.constants_[index >= 0 && index < kShaderConstants ? index : kShaderConstants].v;
        };
        __m128 b0 = _mm_loadu_ps(rowOf(0)), b1 = _mm_loadu_ps(rowOf(1)), b2 = _mm_loadu_ps(rowOf(2)),
               b3 = _mm_loadu_ps(rowOf(3));
        // Before this each register holds one lane's row; afterwards b0 holds the x of all four
        // lanes, b1 the y and so on, ready to multiply with a0 to a3. No swizzle or sign is
        // applied, so Choose sends only plain rows here.
        _MM_TRANSPOSE4_PS(b0, b1, b2, b3);
        __m128 o = _mm_add_ps(_mm_add_ps(_mm_mul_ps(a0, b0), _mm_mul_ps(a1, b1)), _mm_mul_ps(a2, b2));
        if constexpr (kFour) o = _mm_add_ps(o, _mm_mul_ps(a3, b3));
        _mm_store_ps(t.v[row] + l, o);
      }
    }
  }

  // mov a0.x: each lane's value rounded down, as Interpret converts it.
  static void SetAddress(VertexShaderMachine& m, const Op& op, int lanes) {
    Lanes scratch;
    const View a = m.Fetch(op.src[0], 0, lanes, &scratch);
    // The view is already swizzled, so component 0 is whichever one the instruction named. The
    // values are fetched before any lane of a0 changes, so mov a0.x, c[a0.x + n] reads through the
    // old address.
    for (int l = 0; l < lanes; ++l) m.a0_[l] = AddressValue(a.c[0][l]);
  }

  // The components written, from where a step computed them when it could
  // not write the destination straight.
  static void Store(const Lanes& from, uint8_t mask, Lanes* to) {
    for (int i = 0; i < 4; ++i)
      if (mask >> i & 1) std::memcpy(to->v[i], from.v[i], sizeof to->v[i]);
  }

  // Only these operations have a fast arithmetic step. The rest, sub and slt among them, are left
  // to Interpret.
  enum Kind { kMov, kAdd, kMul, kMad, kMin, kMax, kDp3, kDp4, kRsq };

  // kInPlace: the destination is also a source; the result is made aside
  // and stored after.
  template <Kind kKind, bool kInPlace>
  static void Arithmetic(VertexShaderMachine& m, const Op& op, int lanes) {
    Lanes sa, sb, sc, aside;
    const View a = m.Fetch(op.src[0], 0, lanes, &sa);
    // Operations with fewer sources leave b and c on the first one, because the unused entries of
    // op.src describe no register.
    View b = a, c = a;
    if constexpr (kKind != kMov && kKind != kRsq) b = m.Fetch(op.src[1], 0, lanes, &sb);
    if constexpr (kKind == kMad) c = m.Fetch(op.src[2], 0, lanes, &sc);
    // Components are stored one after another, so writing straight into a source would spoil later
    // reads. For mov r0.xy, r0.yx with r0 at (1, 2), x would become 2 and y would then read that 2
    // instead of 1.
    Lanes& t = kInPlace ? aside : m.file_[op.dest];
    if constexpr (kKind == kRsq) {
      // 1 / sqrt(|w|), exactly 1 at 1 and infinity at 0.
      const __m128 one = _mm_set1_ps(1.0f), zero = _mm_setzero_ps();
      const __m128 infinity = _mm_set1_ps(std::numeric_limits<float>::infinity());
      // Negative zero has only the sign bit set, so clearing that bit from w gives its absolute
      // value.
      const __m128 sign = _mm_set1_ps(-0.0f);
      for (int l = 0; l < kLanes; l += 4) {
        const __m128 w = _mm_andnot_ps(sign, _mm_load_ps(a.c[3] + l));
        // Comparisons give all ones or all zeros in each lane, used below to pick between values
        // without branching. A NaN matches neither and keeps the result of the division.
        const __m128 isOne = _mm_cmpeq_ps(w, one), isZero = _mm_cmpeq_ps(w, zero);
        __m128 o = _mm_div_ps(one, _mm_sqrt_ps(w));
        o = _mm_or_ps(_mm_and_ps(isZero, infinity), _mm_andnot_ps(isZero, o));
        o = _mm_or_ps(_mm_and_ps(isOne, one), _mm_andnot_ps(isOne, o));
        for (int i = 0; i < 4; ++i)
          if (op.mask >> i & 1) _mm_store_ps(t.v[i] + l, o);
      }
      if constexpr (kInPlace) Store(aside, op.mask, &m.file_[op.dest]);
      return;
    }
    if constexpr (kKind == kDp3 || kKind == kDp4) {
      // One dot product is made for each lane and then copied to every component in the mask.
      for (int l = 0; l < kLanes; l += 4) {
        __m128 o = _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_load_ps(a.c[0] + l), _mm_load_ps(b.c[0] + l)),
                                         _mm_mul_ps(_mm_load_ps(a.c[1] + l), _mm_load_ps(b.c[1] + l))),
                              _mm_mul_ps(_mm_load_ps(a.c[2] + l), _mm_load_ps(b.c[2] + l)));
        if constexpr (kKind == kDp4) o = _mm_add_ps(o, _mm_mul_ps(_mm_load_ps(a.c[3] + l), _mm_load_ps(b.c[3] + l)));
        for (int i = 0; i < 4; ++i)
          if (op.mask >> i & 1) _mm_store_ps(t.v[i] + l, o);
      }
      if constexpr (kInPlace) Store(aside, op.mask, &m.file_[op.dest]);
      return;
    }
    for (int i = 0; i < 4; ++i) {
      if (!(op.mask >> i & 1)) continue;
      for (int l = 0; l < kLanes; l += 4) {
        const __m128 x = _mm_load_ps(a.c[i] + l);
        __m128 o;
        if constexpr (kKind == kMov) {
          o = x;
        } else {
          const __m128 y = _mm_load_ps(b.c[i] + l);
          if constexpr (kKind == kAdd) o = _mm_add_ps(x, y);
          if constexpr (kKind == kMul) o = _mm_mul_ps(x, y);
          // Kept as a multiply and a separate add, so the product is rounded before the sum.
          if constexpr (kKind == kMad) o = _mm_add_ps(_mm_mul_ps(x, y), _mm_load_ps(c.c[i] + l));
          // x < y ? x : y and x >= y ? x : y, NaN and signed zeros as there.
          if constexpr (kKind == kMin) {
            const __m128 less = _mm_cmplt_ps(x, y);
            o = _mm_or_ps(_mm_and_ps(less, x), _mm_andnot_ps(less, y));
          }
          if constexpr (kKind == kMax) {
            // Zeros of either sign compare equal, so with x at -0 and y at +0 max keeps x while
            // min takes y. With a NaN on either side both take y.
            const __m128 more = _mm_cmpge_ps(x, y);
            o = _mm_or_ps(_mm_and_ps(more, x), _mm_andnot_ps(more, y));
          }
        }
        _mm_store_ps(t.v[i] + l, o);
      }
    }
    if constexpr (kInPlace) Store(aside, op.mask, &m.file_[op.dest]);
  }

  template <bool kInPlace>
  static Step ArithmeticStep(uint16_t opcode) {
    switch (opcode) {
      case D3DSIO_MOV: return Arithmetic<kMov, kInPlace>;
      case D3DSIO_ADD: return Arithmetic<kAdd, kInPlace>;
      case D3DSIO_MUL: return Arithmetic<kMul, kInPlace>;
      case D3DSIO_MAD: return Arithmetic<kMad, kInPlace>;
      case D3DSIO_MIN: return Arithmetic<kMin, kInPlace>;
      case D3DSIO_MAX: return Arithmetic<kMax, kInPlace>;
      case D3DSIO_DP3: return Arithmetic<kDp3, kInPlace>;
      case D3DSIO_DP4: return Arithmetic<kDp4, kInPlace>;
      case D3DSIO_RSQ: return Arithmetic<kRsq, kInPlace>;
      default: return nullptr;
    }
  }
#endif

  // The step of an instruction, or null where it stays interpreted.
  static Step Choose(const Op& op) {
#if defined(__SSE2__)
    if (op.dest == kAddress) return op.opcode == D3DSIO_MOV ? SetAddress : nullptr;
    bool inPlace = false;
    for (int k = 0; k < op.sources; ++k) {
      const Source& s = op.src[k];
      // For a relative source reg is a constant's number, not a slot, and could match the
      // destination by chance, so it is left out. Constants are never a destination.
      if (!s.relative && !s.constant && s.reg == op.dest) inPlace = true;
    }
    const bool matrix = op.opcode == D3DSIO_M4x4 || op.opcode == D3DSIO_M4x3 || op.opcode == D3DSIO_M3x4 ||
                        op.opcode == D3DSIO_M3x3 || op.opcode == D3DSIO_M3x2;
    if (matrix) {
      // The interpreter takes these cases because it completes its result in a buffer of its own
      // before storing, and its fetch can follow a relative source vector.
      if (op.src[0].relative || inPlace) return nullptr;
      const Source& rows = op.src[1];
      // Fixed rows may be swizzled or negated, since that was settled when they were spread.
      // Relative rows are loaded as they lie in memory and so must be plain.
      const bool byConstant = rows.constant, byRelative = rows.relative && rows.plain;
      if (!byConstant && !byRelative) return nullptr;
      switch (op.opcode) {
        case D3DSIO_M4x4: return byConstant ? MatrixByConstant<4, true> : MatrixByRelative<4, true>;
        // The first digit of the name is the number of components multiplied and the second is the
        // number of rows: m4x3 makes 3 rows from 4 components, m3x4 makes 4 rows from 3.
        case D3DSIO_M4x3: return byConstant ? MatrixByConstant<3, true> : MatrixByRelative<3, true>;
        case D3DSIO_M3x4: return byConstant ? MatrixByConstant<4, false> : MatrixByRelative<4, false>;
        case D3DSIO_M3x3: return byConstant ? MatrixByConstant<3, false> : MatrixByRelative<3, false>;
        default: return byConstant ? MatrixByConstant<2, false> : MatrixByRelative<2, false>;
      }
    }
    return inPlace ? ArithmeticStep<true>(op.opcode) : ArithmeticStep<false>(op.opcode);
#else
    (void)op;
    // With no fast steps, Run does exactly what RunInterpreted does.
    return nullptr;
#endif
  }
};

// Translates the program once for many batches. The constants are copied and spread here, and
// kShaderConstants of them must be readable; later changes to the caller's array do not reach the
// machine.
VertexShaderMachine::VertexShaderMachine(const VertexShaderProgram& program, const Vec4* constants)
    : inputs_(size_t(kLanes) * kShaderInputs), file_(kFileSize) {
  // An input the caller leaves alone has w at 1.
  for (Vec4& in : inputs_) in.v[3] = 1;
  std::memcpy(constants_, constants, sizeof(Vec4) * kShaderConstants);
  constants_[kShaderConstants] = Vec4{};
  bool written[kFileSize] = {};
  for (const ShaderInstruction& ins : program.code) {
    if (ins.opcode == D3DSIO_NOP) continue;
    Op op;
    op.opcode = ins.opcode;
    op.mask = ins.dest.mask;
    op.sources = uint8_t(ins.sources);
    for (int k = 0; k < ins.sources; ++k) {
      const ShaderSource& from = ins.src[k];
      Source& to = op.src[k];
      to.relative = from.relative;
      // This field has two meanings: the constant's own number for a relative source, to which a0
      // is added at run time, and a slot in the register file for the others.
      to.reg = from.relative ? from.index : uint16_t(FileIndex(from.type, from.index));
      to.constant = !from.relative && to.reg >= kFileConstants && to.reg <= kFileZero;
      // One bit for each input the program reads, so that Begin can pass over the others.
      if (!from.relative && from.type == D3DSPR_INPUT) inputsRead_ |= 1u << from.index;
      to.negate = from.negate;
      std::memcpy(to.swizzle, from.swizzle, 4);
      to.plain = !from.negate && from.swizzle[0] == 0 && from.swizzle[1] == 1 && from.swizzle[2] == 2 &&
                 from.swizzle[3] == 3;
      if (to.constant) {
        // What the source reads, each of the rows a matrix takes, made once
        // for every batch. Matrix rows past c95 read zero.
        to.broadcast = uint16_t(broadcast_.size());
        // Four rows are made even for a source that is not a matrix, which keeps the row offset
        // uniform. For c94 they are c94, c95, zero and zero.
        for (int row = 0; row < 4; ++row) {
          const int index = to.reg - kFileConstants + row;
          const Vec4& k = index < kShaderConstants ? constants_[index] : constants_[kShaderConstants];
          Lanes lanes;
          for (int c = 0; c < 4; ++c) {
            const float v = to.negate ? -k.v[to.swizzle[c]] : k.v[to.swizzle[c]];
            for (int l = 0; l < kLanes; ++l) lanes.v[c][l] = v;
          }
          broadcast_.push_back(lanes);
        }
      }
    }
    if (ins.dest.type == D3DSPR_ADDR) {
      op.dest = kAddress;
    } else {
      const int reg = FileIndex(ins.dest.type, ins.dest.index);
      if (reg == kFileZero) continue;
      op.dest = uint16_t(reg);
      written[reg] = true;
      if (ins.dest.type == D3DSPR_RASTOUT) rastWritten_[ins.dest.index] = true;
      if (ins.dest.type == D3DSPR_TEXCRDOUT) texCoordsWritten_ |= 1u << ins.dest.index;
    }
    code_.push_back(op);
  }
  // Only registers the program writes need resetting before each batch. The others receive their
  // start value once, in the loop further down, and nothing changes it after that.
  for (int reg = 0; reg < kFileSize; ++reg)
    if (written[reg]) cleared_.push_back({uint16_t(reg), Initial(reg)});
  // Built from the finished code_, so step i belongs to instruction i; Run depends on the two
  // lists staying in line.
  for (const Op& op : code_) steps_.push_back(Steps::Choose(op));
  // Registers never written read as what they start as, in every lane.
  for (int reg = kFileTemps; reg < kFileSize; ++reg) {
    const Vec4 initial = Initial(reg);
    for (int c = 0; c < 4; ++c)
      for (int l = 0; l < kLanes; ++l) file_[size_t(reg)].v[c][l] = initial.v[c];
  }
}

// Hands out four component pointers and copies only when it must: for relative or negated sources.
// A view of a register points at the live file, so it sees later writes, and a view into scratch
// lasts only as long as scratch. The row counts only for constant and relative sources.
VertexShaderMachine::View VertexShaderMachine::Fetch(const Source& s, int row, int lanes, Lanes* scratch) const {
  Lanes* out = scratch;
  const View inScratch = {{scratch->v[0], scratch->v[1], scratch->v[2], scratch->v[3]}};
  if (s.relative && s.plain) {
    auto rowOf = [&](int l) -> const Vec4& {
      const long index = long(s.reg) + row + long(a0_[l]);
      return (index >= 0 && index < kShaderConstants) ? constants_[index] : constants_[kShaderConstants];
    };
    // Shared by both loops: with 6 lanes the first handles 0 to 3 and the second 4 and 5. Without
    // SSE2 the second handles them all.
    int l = 0;
#if defined(__SSE2__)
    // Four lanes' rows at a time, turned into four lanes of each component.
    for (; l + 4 <= lanes; l += 4) {
      __m128 r0 = _mm_loadu_ps(rowOf(l).v), r1 = _mm_loadu_ps(rowOf(l + 1).v);
      __m128 r2 = _mm_loadu_ps(rowOf(l + 2).v), r3 = _mm_loadu_ps(rowOf(l + 3).v);
      _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
      _mm_storeu_ps(out->v[0] + l, r0);
      _mm_storeu_ps(out->v[1] + l, r1);
      _mm_storeu_ps(out->v[2] + l, r2);
      _mm_storeu_ps(out->v[3] + l, r3);
    }
#endif
    for (; l < lanes; ++l) {
      const Vec4& k = rowOf(l);
      out->v[0][l] = k.v[0], out->v[1][l] = k.v[1], out->v[2][l] = k.v[2], out->v[3][l] = k.v[3];
    }
    return inScratch;
  }
  if (s.relative) {
    for (int l = 0; l < lanes; ++l) {
      const long index = long(s.reg) + row + long(a0_[l]);
      const Vec4& k = (index >= 0 && index < kShaderConstants) ? constants_[index] : constants_[kShaderConstants];
      for (int c = 0; c < 4; ++c) {
        // The swizzle and sign of a relative source are applied here for each lane, because the
        // constant it reads can differ from lane to lane.
        const float v = k.v[s.swizzle[c]];
        out->v[c][l] = s.negate ? -v : v;
      }
    }
    return inScratch;
  }
  if (s.constant) {
    const Lanes& k = broadcast_[size_t(s.broadcast) + size_t(row)];
    return {{k.v[0], k.v[1], k.v[2], k.v[3]}};
  }
  const Lanes& r = file_[s.reg];
  // A swizzle costs nothing here, as only the pointers are reordered: for r0.yxzw the first
  // pointer is that of y.
  if (!s.negate) return {{r.v[s.swizzle[0]], r.v[s.swizzle[1]], r.v[s.swizzle[2]], r.v[s.swizzle[3]]}};
  for (int c = 0; c < 4; ++c) {
    const float* from = r.v[s.swizzle[c]];
    for (int l = 0; l < kLanes; ++l) out->v[c][l] = -from[l];
  }
  return inScratch;
}

// Prepares the register file for one batch; without it the results of the previous batch would
// show through.
void VertexShaderMachine::Begin(int lanes) {
  for (int reg = 0; reg < kShaderInputs; ++reg) {
    if (!(inputsRead_ >> reg & 1)) continue;
    // Inputs lie vertex after vertex, while the file holds one array of lanes per component, so
    // this turns them round. Register v1 of vertex 2 comes from entry 2 * kShaderInputs + 1.
    for (int l = 0; l < lanes; ++l)
      for (int c = 0; c < 4; ++c) file_[size_t(reg)].v[c][l] = inputs_[size_t(l) * kShaderInputs + reg].v[c];
  }
  for (const auto& [reg, initial] : cleared_)
    for (int c = 0; c < 4; ++c)
      for (int l = 0; l < kLanes; ++l) file_[reg].v[c][l] = initial.v[c];
  // All lanes are reset, even those past the count, because MatrixByRelative reads a0 in whole
  // groups of four.
  for (int l = 0; l < kLanes; ++l) a0_[l] = 0;
}

// Runs one instruction with every result made in result_ first and copied to the register file at
// the end, so the destination may freely be one of the sources.
void VertexShaderMachine::Interpret(const Op& ins, int lanes) {
  Lanes scratchA, scratchB, scratchC;
  Lanes& r = result_;
  // Sources an instruction lacks read as zero.
  static const Lanes kNothing{};
  const View nothing = {{kNothing.v[0], kNothing.v[1], kNothing.v[2], kNothing.v[3]}};
  View a = nothing, b = nothing, c = nothing;
  auto all = [&](const float* f) {
    // Starts at 1 because the values passed in are already those of component 0.
    for (int i = 1; i < 4; ++i)
      for (int l = 0; l < kLanes; ++l) r.v[i][l] = f[l];
  };
  // Marks the components of result_ this instruction fills. The others may still hold values from
  // an earlier one and must not be stored.
  uint8_t computed = 0xF;
  // Component by component; only those the instruction writes.
  auto each = [&](auto f) {
    for (int i = 0; i < 4; ++i) {
      if (!(ins.mask >> i & 1)) continue;
      float* __restrict o = r.v[i];
      const float* __restrict x = a.c[i];
      const float* __restrict y = b.c[i];
      const float* __restrict z = c.c[i];
      for (int l = 0; l < kLanes; ++l) o[l] = f(x[l], y[l], z[l]);
    }
  };
  switch (ins.opcode) {
    case D3DSIO_M4x4:
    case D3DSIO_M4x3:
    case D3DSIO_M3x4:
    case D3DSIO_M3x3:
    case D3DSIO_M3x2: {
      a = Fetch(ins.src[0], 0, lanes, &scratchA);
      const bool four = ins.opcode == D3DSIO_M4x4 || ins.opcode == D3DSIO_M4x3;
      const int rows = ins.opcode == D3DSIO_M4x4 || ins.opcode == D3DSIO_M3x4 ? 4
                       : ins.opcode == D3DSIO_M3x2                          ? 2
                                                                            : 3;
      for (int row = 0; row < rows; ++row) {
        b = Fetch(ins.src[1], row, lanes, &scratchB);
        // The result is never where a source lies.
        float* __restrict o = r.v[row];
        const float* __restrict a0 = a.c[0];
        const float* __restrict a1 = a.c[1];
        const float* __restrict a2 = a.c[2];
        const float* __restrict a3 = a.c[3];
        const float* __restrict b0 = b.c[0];
        const float* __restrict b1 = b.c[1];
        const float* __restrict b2 = b.c[2];
        const float* __restrict b3 = b.c[3];
        if (four)
          for (int l = 0; l < kLanes; ++l) o[l] = a0[l] * b0[l] + a1[l] * b1[l] + a2[l] * b2[l] + a3[l] * b3[l];
        else
          for (int l = 0; l < kLanes; ++l) o[l] = a0[l] * b0[l] + a1[l] * b1[l] + a2[l] * b2[l];
      }
      // Three rows give 7, so an m4x3 with a full write mask still leaves w of the destination
      // unchanged.
      computed = uint8_t((1 << rows) - 1);
      break;
    }
    default: {
      if (ins.sources > 0) a = Fetch(ins.src[0], 0, lanes, &scratchA);
      if (ins.sources > 1) b = Fetch(ins.src[1], 0, lanes, &scratchB);
      if (ins.sources > 2) c = Fetch(ins.src[2], 0, lanes, &scratchC);
      switch (ins.opcode) {
        case D3DSIO_MOV:
          // All four components are copied; the mask is applied at the end, as it is for the dot
          // products.
          for (int i = 0; i < 4; ++i) std::memcpy(r.v[i], a.c[i], sizeof r.v[i]);
          break;
        case D3DSIO_ADD: each([](float x, float y, float) { return x + y; }); break;
        case D3DSIO_SUB: each([](float x, float y, float) { return x - y; }); break;
        case D3DSIO_MUL: each([](float x, float y, float) { return x * y; }); break;
        case D3DSIO_MAD: each([](float x, float y, float z) { return x * y + z; }); break;
        case D3DSIO_MIN: each([](float x, float y, float) { return x < y ? x : y; }); break;
        case D3DSIO_MAX: each([](float x, float y, float) { return x >= y ? x : y; }); break;
        case D3DSIO_SLT: each([](float x, float y, float) { return x < y ? 1.0f : 0.0f; }); break;
        case D3DSIO_SGE: each([](float x, float y, float) { return x >= y ? 1.0f : 0.0f; }); break;
        case D3DSIO_DP3:
          for (int l = 0; l < kLanes; ++l)
            r.v[0][l] = a.c[0][l] * b.c[0][l] + a.c[1][l] * b.c[1][l] + a.c[2][l] * b.c[2][l];
          all(r.v[0]);
          break;
        case D3DSIO_DP4:
          for (int l = 0; l < kLanes; ++l)
            r.v[0][l] = a.c[0][l] * b.c[0][l] + a.c[1][l] * b.c[1][l] + a.c[2][l] * b.c[2][l] + a.c[3][l] * b.c[3][l];
          all(r.v[0]);
          break;
        default:
          // The rest take one value from each lane at a time.
          for (int l = 0; l < lanes; ++l) {
            Vec4 x, y, q;
            for (int i = 0; i < 4; ++i) x.v[i] = a.c[i][l], y.v[i] = b.c[i][l];
            switch (ins.opcode) {
              case D3DSIO_RCP: {
                const float w = x.v[3];
                // Zero is tested before dividing, so -0 gives positive infinity as well, where 1 /
                // w would give negative infinity.
                const float v = w == 1.0f ? 1.0f : (w == 0.0f ? std::numeric_limits<float>::infinity() : 1.0f / w);
                q.v[0] = q.v[1] = q.v[2] = q.v[3] = v;
                break;
              }
              case D3DSIO_RSQ: {
                const float w = std::fabs(x.v[3]);
                const float v =
                    w == 1.0f ? 1.0f : (w == 0.0f ? std::numeric_limits<float>::infinity() : 1.0f / std::sqrt(w));
                q.v[0] = q.v[1] = q.v[2] = q.v[3] = v;
                break;
              }
              case D3DSIO_EXP: q.v[0] = q.v[1] = q.v[2] = q.v[3] = std::exp2(x.v[3]); break;
              case D3DSIO_EXPP: {
                // For w at 2.5 the floor is 2, giving x = 4, y = 0.5, z about 5.657 and w = 1. For
                // -1.5 the floor is -2, so x is 0.25 and the fraction in y is still 0.5.
                const float w = x.v[3], f = std::floor(w);
                q.v[0] = std::exp2(f);
                q.v[1] = w - f;
                q.v[2] = std::exp2(w);
                q.v[3] = 1.0f;
                break;
              }
              case D3DSIO_LOG:
              case D3DSIO_LOGP: {
                const float w = std::fabs(x.v[3]);
                if (w == 0.0f) {
                  const float v = -std::numeric_limits<float>::infinity();
                  q.v[0] = q.v[1] = q.v[2] = q.v[3] = v;
                  // Here logp differs from log: for a zero input x and z are negative infinity,
                  // while y and w are 1.
                  if (ins.opcode == D3DSIO_LOGP) q.v[1] = 1.0f, q.v[3] = 1.0f;
                } else if (ins.opcode == D3DSIO_LOG) {
                  q.v[0] = q.v[1] = q.v[2] = q.v[3] = std::log2(w);
                } else {
                  int exponent = 0;
                  const float mantissa = std::frexp(w, &exponent);  // w = mantissa * 2^exponent, in [0.5, 1)
                  // Moves the mantissa from [0.5, 1) to [1, 2) and lowers the exponent to match.
                  // For 10, frexp gives 0.625 and 4, so x is 3, y is 1.25 and z about 3.322.
                  q.v[0] = float(exponent - 1);
                  q.v[1] = mantissa * 2.0f;
                  q.v[2] = std::log2(w);
                  q.v[3] = 1.0f;
                }
                break;
              }
              case D3DSIO_LIT: {
                q.v[0] = 1.0f;
                q.v[1] = x.v[0] > 0 ? x.v[0] : 0.0f;
                float power = x.v[3];
                if (power > 127.9961f) power = 127.9961f;
                if (power < -127.9961f) power = -127.9961f;
                // Both x and y must be above zero, so pow never sees a zero or negative base. A
                // source with x and y at 0.5 and w at 2 gives (1, 0.5, 0.25, 1).
                q.v[2] = (x.v[0] > 0 && x.v[1] > 0) ? std::pow(x.v[1], power) : 0.0f;
                q.v[3] = 1.0f;
                break;
              }
              case D3DSIO_DST:
                q.v[0] = 1.0f;
                // With the square of a distance in y and z of the first source and its reciprocal
                // in y and w of the second, this gives (1, d, d * d, 1 / d). For d = 2 that is 4 *
                // 0.5 = 2, so (1, 2, 4, 0.5).
                q.v[1] = x.v[1] * y.v[1];
                q.v[2] = x.v[2];
                q.v[3] = y.v[3];
                break;
              case D3DSIO_FRC:
                // Measured from the floor, so negative values give a positive fraction: -1.25 -
                // (-2) = 0.75.
                for (int i = 0; i < 4; ++i) q.v[i] = x.v[i] - std::floor(x.v[i]);
                break;
              default: break;
            }
            for (int i = 0; i < 4; ++i) r.v[i][l] = q.v[i];
          }
          break;
      }
    }
  }
  if (ins.dest == kAddress) {
    // Done after the source was read, so a mov to a0 that is itself addressed through a0 uses the
    // old value.
    for (int l = 0; l < lanes; ++l) a0_[l] = AddressValue(r.v[0][l]);
    return;
  }
  Lanes& target = file_[ins.dest];
  const uint8_t mask = ins.mask & computed;
  for (int i = 0; i < 4; ++i)
    if (mask & (1 << i)) std::memcpy(target.v[i], r.v[i], sizeof target.v[i]);
}

// Collects each lane back into one record; out must have room for as many records as there are
// lanes.
void VertexShaderMachine::Finish(int lanes, VertexShaderOutput* out) const {
  for (int l = 0; l < lanes; ++l) {
    VertexShaderOutput& o = out[l];
    auto lane = [&](int reg) {
      Vec4 v;
      for (int c = 0; c < 4; ++c) v.v[c] = file_[size_t(reg)].v[c][l];
      return v;
    };
    o.position = rastWritten_[D3DSRO_POSITION] ? lane(kFileRast + D3DSRO_POSITION) : Initial(kFileRast);
    // Fog and point size are single values taken from x. If the program never writes them they are
    // 0 and 1, whatever the file holds.
    o.fog = rastWritten_[D3DSRO_FOG] ? file_[kFileRast + D3DSRO_FOG].v[0][l] : 0.0f;
    o.pointSize = rastWritten_[D3DSRO_POINT_SIZE] ? file_[kFileRast + D3DSRO_POINT_SIZE].v[0][l] : 1.0f;
    // Colours need no written flag, as an unwritten one has held 1 in each component since
    // construction.
    o.diffuse = lane(kFileColours);
    o.specular = lane(kFileColours + 1);
    // Coordinates the program leaves hold what they start as.
    for (int i = 0; i < kShaderTexCoords; ++i)
      o.texCoord[i] = texCoordsWritten_ >> i & 1 ? lane(kFileTexCoords + i) : Initial(kFileTexCoords + i);
    o.texCoordsWritten = texCoordsWritten_;
  }
}

// Uses no fast steps, which makes it the path to compare Run against. As there, lanes must not
// exceed kLanes, the size of every lane array.
void VertexShaderMachine::RunInterpreted(int lanes, VertexShaderOutput* out) {
  Begin(lanes);
  for (const Op& ins : code_) Interpret(ins, lanes);
  Finish(lanes, out);
}

void VertexShaderMachine::Run(int lanes, VertexShaderOutput* out) {
  Begin(lanes);
  for (size_t i = 0; i < code_.size(); ++i) {
    // A null step means the instruction has no fast form. Either way the result goes to the same
    // registers, so the next instruction need not know which path was taken.
    if (steps_[i]) steps_[i](*this, code_[i], lanes);
    else Interpret(code_[i], lanes);
  }
  Finish(lanes, out);
}

// Runs a single vertex in lane 0 and translates the program anew on each call, so for many
// vertices it is cheaper to keep one machine and call Run.
void RunVertexShader(const VertexShaderProgram& program, const Vec4* inputs, const Vec4* constants,
                     VertexShaderOutput* out) {
  VertexShaderMachine machine(program, constants);
  // All the inputs of the vertex are copied, whether or not the program reads them, so the
  // caller's array must hold kShaderInputs of them and the default w of 1 is overwritten.
  std::memcpy(machine.Inputs(0), inputs, sizeof(Vec4) * kShaderInputs);
  machine.RunInterpreted(1, out);
}

}  // namespace plat::d3d8
