// DirectDraw 7 subset: surfaces held as pixel memory in 8, 16, 24 and 32-bit
// formats, blits, colour keys, clippers and palettes. The primary surface
// shows what is blitted to it in the window of its clipper.
#pragma once
#include "win/com.h"
#include "win/types.h"

// Declared by GDI; DirectDraw palettes only pass the 4-byte records through.
struct tagPALETTEENTRY;
// A pointer to this incomplete struct can be declared and passed on here, but its entries can be
// read only where the GDI header that completes the type is also included.
typedef struct tagPALETTEENTRY* LPPALETTEENTRY;

// Declared ahead because the interfaces refer to each other: a clipper's Initialize takes an
// IDirectDraw7, while a surface takes clippers and palettes.
struct IDirectDraw7;
struct IDirectDrawSurface7;
struct IDirectDrawClipper;
struct IDirectDrawPalette;
typedef IDirectDraw7* LPDIRECTDRAW7;
// The unversioned names are aliases of the version 7 types, not separate interfaces, so an object
// got through DirectDrawCreate and one got through LPDIRECTDRAW7 have the same methods and need no
// conversion.
typedef IDirectDraw7* LPDIRECTDRAW;
typedef IDirectDraw7 IDirectDraw;
typedef IDirectDrawSurface7* LPDIRECTDRAWSURFACE7;
typedef IDirectDrawSurface7* LPDIRECTDRAWSURFACE;
typedef IDirectDrawClipper* LPDIRECTDRAWCLIPPER;
typedef IDirectDrawPalette* LPDIRECTDRAWPALETTE;

// Results.
#define _FACDD 0x876
// The constant already joins the failure bit 0x80000000 and facility 0x876 shifted left by 16, so
// `code` must fit in the low 16 bits. For DDERR_SURFACELOST, 450 is 0x1C2 and the result is
// 0x887601C2. The facility is written out here, so a change to _FACDD alone does not alter the
// codes.
#define MAKE_DDHRESULT(code) ((HRESULT)(0x88760000UL | (code)))
#define DD_OK S_OK
// A success code: SUCCEEDED accepts it just as it accepts DD_OK, so a caller that cares about the
// difference must compare with DD_OK.
#define DD_FALSE S_FALSE
#define DDERR_ALREADYINITIALIZED MAKE_DDHRESULT(5)
#define DDERR_CANNOTATTACHSURFACE MAKE_DDHRESULT(10)
#define DDERR_CURRENTLYNOTAVAIL MAKE_DDHRESULT(40)
// This code, like DDERR_INVALIDPARAMS, DDERR_OUTOFMEMORY, DDERR_UNSUPPORTED and
// DDERR_NOTINITIALIZED, is a general COM value under another name. A switch that lists both names
// of one value does not compile, because the case labels are equal.
#define DDERR_GENERIC E_FAIL
#define DDERR_INVALIDCAPS MAKE_DDHRESULT(100)
#define DDERR_INVALIDCLIPLIST MAKE_DDHRESULT(110)
#define DDERR_INVALIDMODE MAKE_DDHRESULT(120)
#define DDERR_INVALIDOBJECT MAKE_DDHRESULT(130)
#define DDERR_INVALIDPARAMS E_INVALIDARG
#define DDERR_INVALIDPIXELFORMAT MAKE_DDHRESULT(145)
#define DDERR_INVALIDRECT MAKE_DDHRESULT(150)
#define DDERR_LOCKEDSURFACES MAKE_DDHRESULT(160)
#define DDERR_NOCLIPLIST MAKE_DDHRESULT(205)
#define DDERR_NOCOOPERATIVELEVELSET MAKE_DDHRESULT(212)
#define DDERR_NOCOLORKEY MAKE_DDHRESULT(215)
#define DDERR_NOEXCLUSIVEMODE MAKE_DDHRESULT(225)
#define DDERR_NOFLIPHW MAKE_DDHRESULT(230)
#define DDERR_NOTFOUND MAKE_DDHRESULT(255)
#define DDERR_OUTOFMEMORY E_OUTOFMEMORY
#define DDERR_OUTOFVIDEOMEMORY MAKE_DDHRESULT(380)
#define DDERR_PALETTEBUSY MAKE_DDHRESULT(387)
#define DDERR_COLORKEYNOTSET MAKE_DDHRESULT(400)
#define DDERR_SURFACEBUSY MAKE_DDHRESULT(430)
#define DDERR_CANTLOCKSURFACE MAKE_DDHRESULT(435)
#define DDERR_SURFACELOST MAKE_DDHRESULT(450)
#define DDERR_TOOBIGHEIGHT MAKE_DDHRESULT(470)
#define DDERR_TOOBIGSIZE MAKE_DDHRESULT(480)
#define DDERR_TOOBIGWIDTH MAKE_DDHRESULT(490)
#define DDERR_UNSUPPORTED E_NOTIMPL
#define DDERR_UNSUPPORTEDFORMAT MAKE_DDHRESULT(510)
#define DDERR_WASSTILLDRAWING MAKE_DDHRESULT(540)
#define DDERR_PRIMARYSURFACEALREADYEXISTS MAKE_DDHRESULT(564)
#define DDERR_CLIPPERISUSINGHWND MAKE_DDHRESULT(567)
#define DDERR_NOCLIPPERATTACHED MAKE_DDHRESULT(568)
#define DDERR_NOHWND MAKE_DDHRESULT(569)
#define DDERR_NOPALETTEATTACHED MAKE_DDHRESULT(572)
#define DDERR_BLTFASTCANTCLIP MAKE_DDHRESULT(574)
#define DDERR_EXCLUSIVEMODEALREADYSET MAKE_DDHRESULT(581)
#define DDERR_NOTFLIPPABLE MAKE_DDHRESULT(582)
#define DDERR_NOTLOCKED MAKE_DDHRESULT(584)
#define DDERR_CANTCREATEDC MAKE_DDHRESULT(585)
#define DDERR_NODC MAKE_DDHRESULT(586)
#define DDERR_WRONGMODE MAKE_DDHRESULT(587)
#define DDERR_NOTPALETTIZED MAKE_DDHRESULT(589)
#define DDERR_INVALIDSURFACETYPE MAKE_DDHRESULT(592)
#define DDERR_DCALREADYCREATED MAKE_DDHRESULT(620)
#define DDERR_NOTINITIALIZED CO_E_NOTINITIALIZED

// DirectDrawCreate's driver choice, also taken by IDirectDraw7::Initialize.
#define DDCREATE_HARDWAREONLY 0x00000001L
// The DDCREATE values travel in the GUID* driver argument as small integers cast to a pointer, so
// a receiver has to compare the pointer with them before it reads a GUID through it.
#define DDCREATE_EMULATIONONLY 0x00000002L

// Cooperative levels.
#define DDSCL_FULLSCREEN 0x00000001L
#define DDSCL_ALLOWREBOOT 0x00000002L
#define DDSCL_NOWINDOWCHANGES 0x00000004L
#define DDSCL_NORMAL 0x00000008L
// DirectDraw takes exclusive mode together with DDSCL_FULLSCREEN, which gives 0x10 | 0x01 = 0x11;
// a windowed program passes DDSCL_NORMAL instead.
#define DDSCL_EXCLUSIVE 0x00000010L
#define DDSCL_ALLOWMODEX 0x00000040L
#define DDSCL_SETFOCUSWINDOW 0x00000080L
#define DDSCL_SETDEVICEWINDOW 0x00000100L
#define DDSCL_CREATEDEVICEWINDOW 0x00000200L
#define DDSCL_MULTITHREADED 0x00000400L
#define DDSCL_FPUSETUP 0x00000800L
#define DDSCL_FPUPRESERVE 0x00001000L

// Surface description fields.
#define DDSD_CAPS 0x00000001L
// Each DDSD bit goes into DDSURFACEDESC2.dwFlags and marks a field as filled in. A plain
// off-screen request with caps, height and width has 0x1 | 0x2 | 0x4 = 0x7.
#define DDSD_HEIGHT 0x00000002L
#define DDSD_WIDTH 0x00000004L
#define DDSD_PITCH 0x00000008L
#define DDSD_BACKBUFFERCOUNT 0x00000020L
#define DDSD_LPSURFACE 0x00000800L
#define DDSD_PIXELFORMAT 0x00001000L
#define DDSD_CKDESTOVERLAY 0x00002000L
#define DDSD_CKDESTBLT 0x00004000L
#define DDSD_CKSRCOVERLAY 0x00008000L
#define DDSD_CKSRCBLT 0x00010000L
#define DDSD_REFRESHRATE 0x00040000L
#define DDSD_LINEARSIZE 0x00080000L
// The low byte 0xEE has bit 0 clear, so this mask does not contain DDSD_CAPS; code that filters
// flags through it loses that bit.
#define DDSD_ALL 0x00fff9eeL

// Surface capabilities.
#define DDSCAPS_ALPHA 0x00000002L
#define DDSCAPS_BACKBUFFER 0x00000004L
// In DirectDraw a flipping chain is asked for as primary, flip and complex together, 0x200 | 0x10
// | 0x8 = 0x218, with the number of back buffers in dwBackBufferCount and DDSD_BACKBUFFERCOUNT
// set.
#define DDSCAPS_COMPLEX 0x00000008L
#define DDSCAPS_FLIP 0x00000010L
#define DDSCAPS_FRONTBUFFER 0x00000020L
#define DDSCAPS_OFFSCREENPLAIN 0x00000040L
#define DDSCAPS_OVERLAY 0x00000080L
#define DDSCAPS_PALETTE 0x00000100L
#define DDSCAPS_PRIMARYSURFACE 0x00000200L
#define DDSCAPS_SYSTEMMEMORY 0x00000800L
#define DDSCAPS_TEXTURE 0x00001000L
#define DDSCAPS_3DDEVICE 0x00002000L
#define DDSCAPS_VIDEOMEMORY 0x00004000L
#define DDSCAPS_VISIBLE 0x00008000L
#define DDSCAPS_WRITEONLY 0x00010000L
#define DDSCAPS_ZBUFFER 0x00020000L
#define DDSCAPS_OWNDC 0x00040000L
#define DDSCAPS_LOCALVIDMEM 0x10000000L
#define DDSCAPS_NONLOCALVIDMEM 0x20000000L

// Pixel format flags.
#define DDPF_ALPHAPIXELS 0x00000001L
// Used beside DDPF_RGB to say that dwRGBAlphaBitMask counts as well: a 32-bit format with alpha
// has flags 0x40 | 0x1 = 0x41.
#define DDPF_ALPHA 0x00000002L
#define DDPF_FOURCC 0x00000004L
#define DDPF_PALETTEINDEXED4 0x00000008L
// An 8-bit palettized format carries this flag together with DDPF_RGB, 0x20 | 0x40 = 0x60, so
// testing DDPF_RGB alone does not rule out a format whose pixels are palette indexes.
#define DDPF_PALETTEINDEXED8 0x00000020L
#define DDPF_RGB 0x00000040L

// Blt flags.
#define DDBLT_ASYNC 0x00000200L
// The fill value comes from dwFillColor in the DDBLTFX argument, so a fill needs that structure
// but no source surface.
#define DDBLT_COLORFILL 0x00000400L
#define DDBLT_DDFX 0x00000800L
#define DDBLT_KEYDEST 0x00002000L
#define DDBLT_KEYDESTOVERRIDE 0x00004000L
#define DDBLT_KEYSRC 0x00008000L
// The OVERRIDE flags take the key from the DDBLTFX of the call, while DDBLT_KEYSRC and
// DDBLT_KEYDEST use the key stored on the surface by SetColorKey.
#define DDBLT_KEYSRCOVERRIDE 0x00010000L
#define DDBLT_ROP 0x00020000L
#define DDBLT_WAIT 0x01000000L
#define DDBLT_DONOTWAIT 0x08000000L

// BltFast flags.
#define DDBLTFAST_NOCOLORKEY 0x00000000
#define DDBLTFAST_SRCCOLORKEY 0x00000001
#define DDBLTFAST_DESTCOLORKEY 0x00000002
// BltFast has its own numbering: its wait flag is 0x10 and Blt's is 0x01000000. Flags of one call
// mean nothing useful to the other.
#define DDBLTFAST_WAIT 0x00000010
#define DDBLTFAST_DONOTWAIT 0x00000020

// Lock flags.
#define DDLOCK_SURFACEMEMORYPTR 0x00000000L
#define DDLOCK_WAIT 0x00000001L
#define DDLOCK_EVENT 0x00000002L
#define DDLOCK_READONLY 0x00000010L
#define DDLOCK_WRITEONLY 0x00000020L
#define DDLOCK_NOSYSLOCK 0x00000800L
#define DDLOCK_DONOTWAIT 0x00004000L

// Colour key kinds.
#define DDCKEY_COLORSPACE 0x00000001L
#define DDCKEY_DESTBLT 0x00000002L
#define DDCKEY_DESTOVERLAY 0x00000004L
// Selects which key SetColorKey and GetColorKey deal with. It is a different number from
// DDSD_CKSRCBLT, 0x00010000, which marks the same key as present in a surface description.
#define DDCKEY_SRCBLT 0x00000008L
#define DDCKEY_SRCOVERLAY 0x00000010L

// Palette capabilities.
#define DDPCAPS_4BIT 0x00000001L
#define DDPCAPS_8BITENTRIES 0x00000002L
#define DDPCAPS_8BIT 0x00000004L
#define DDPCAPS_PRIMARYSURFACE 0x00000010L
#define DDPCAPS_ALLOW256 0x00000040L
#define DDPCAPS_1BIT 0x00000100L
#define DDPCAPS_2BIT 0x00000200L

// Flip flags.
#define DDFLIP_WAIT 0x00000001L

// GetAttachedSurface and friends.
#define DDWAITVB_BLOCKBEGIN 0x00000001L

// An inclusive range of raw pixel values in the surface's own format, not COLORREFs. A single
// colour has both ends equal: magenta in 5-6-5 is 0xF81F in both fields.
typedef struct _DDCOLORKEY {
  DWORD dwColorSpaceLowValue;
  DWORD dwColorSpaceHighValue;
} DDCOLORKEY, *LPDDCOLORKEY;

// dwFlags decides which member of each union is meant. For 16-bit 5-6-5 the flags are DDPF_RGB,
// the bit count is 16 and the masks are 0xF800, 0x07E0 and 0x001F.
typedef struct _DDPIXELFORMAT {
  DWORD dwSize;
  DWORD dwFlags;
  DWORD dwFourCC;
  union {
    DWORD dwRGBBitCount;
    DWORD dwYUVBitCount;
    DWORD dwZBufferBitDepth;
    DWORD dwAlphaBitDepth;
  };
  union {
    DWORD dwRBitMask;
    DWORD dwYBitMask;
  };
  union {
    DWORD dwGBitMask;
    DWORD dwUBitMask;
  };
  union {
    DWORD dwBBitMask;
    DWORD dwVBitMask;
  };
  union {
    DWORD dwRGBAlphaBitMask;
    DWORD dwYUVAlphaBitMask;
  };
} DDPIXELFORMAT, *LPDDPIXELFORMAT;
// Three plain DWORDs and five unions of one DWORD each make 8 * 4 = 32 bytes. Callers put this
// size in dwSize, so a widened or added member must stop the build here.
static_assert(sizeof(DDPIXELFORMAT) == 32);

typedef struct _DDSCAPS2 {
  DWORD dwCaps;
  DWORD dwCaps2;
  DWORD dwCaps3;
  union {
    DWORD dwCaps4;
    DWORD dwVolumeDepth;
  };
} DDSCAPS2, *LPDDSCAPS2;

// The size depends on the pointer width because of lpSurface: 124 bytes with 4-byte pointers, 136
// with 8-byte ones, padding included. Callers must therefore set dwSize with sizeof and not with a
// fixed number.
typedef struct _DDSURFACEDESC2 {
  DWORD dwSize;
  DWORD dwFlags;
  DWORD dwHeight;
  DWORD dwWidth;
  union {
    // Bytes from one row to the next, which may be more than width times pixel size. Row y starts
    // at lpSurface + y * lPitch, so copying a picture must go row by row.
    LONG lPitch;
    DWORD dwLinearSize;
  };
  union {
    DWORD dwBackBufferCount;
    DWORD dwDepth;
  };
  union {
    DWORD dwMipMapCount;
    DWORD dwRefreshRate;
  };
  DWORD dwAlphaBitDepth;
  DWORD dwReserved;
  // Filled in by Lock, and to be used only until the matching Unlock.
  LPVOID lpSurface;
  union {
    DDCOLORKEY ddckCKDestOverlay;
    DWORD dwEmptyFaceColor;
  };
  DDCOLORKEY ddckCKDestBlt;
  DDCOLORKEY ddckCKSrcOverlay;
  DDCOLORKEY ddckCKSrcBlt;
  union {
    DDPIXELFORMAT ddpfPixelFormat;
    DWORD dwFVF;
  };
  DDSCAPS2 ddsCaps;
  DWORD dwTextureStage;
} DDSURFACEDESC2, *LPDDSURFACEDESC2;

typedef struct _DDBLTFX {
  DWORD dwSize;
  DWORD dwDDFX;
  DWORD dwROP;
  DWORD dwDDROP;
  DWORD dwRotationAngle;
  DWORD dwZBufferOpCode;
  DWORD dwZBufferLow;
  DWORD dwZBufferHigh;
  DWORD dwZBufferBaseDest;
  DWORD dwZDestConstBitDepth;
  DWORD dwZDestConst;
  DWORD dwZSrcConstBitDepth;
  DWORD dwZSrcConst;
  DWORD dwAlphaEdgeBlendBitDepth;
  DWORD dwAlphaEdgeBlend;
  DWORD dwReserved;
  DWORD dwAlphaDestConstBitDepth;
  DWORD dwAlphaDestConst;
  DWORD dwAlphaSrcConstBitDepth;
  DWORD dwAlphaSrcConst;
  union {
    // A raw pixel in the destination's format, not a COLORREF: pure red is 0xF800 on a 5-6-5
    // surface and 0x00FF0000 on the usual 32-bit one. The three names share one DWORD.
    DWORD dwFillColor;
    DWORD dwFillDepth;
    DWORD dwFillPixel;
  };
  DDCOLORKEY ddckDestColorkey;
  DDCOLORKEY ddckSrcColorkey;
} DDBLTFX, *LPDDBLTFX;

// Callers may name the IID of any of these; only the ones below answer.
extern const GUID CLSID_DirectDraw;
extern const GUID CLSID_DirectDraw7;
extern const GUID CLSID_DirectDrawClipper;
extern const GUID IID_IDirectDraw;
extern const GUID IID_IDirectDraw2;
extern const GUID IID_IDirectDraw4;
extern const GUID IID_IDirectDraw7;
extern const GUID IID_IDirectDrawSurface7;
extern const GUID IID_IDirectDrawClipper;
extern const GUID IID_IDirectDrawPalette;

// The interfaces from here on leave out methods of the public DirectDraw 7 ones, such as
// GetClipList here, so the virtual table slots differ. Callers have to be compiled against this
// header, and reordering methods means rebuilding them all.
struct IDirectDrawClipper : IUnknown {
  virtual HRESULT GetHWnd(HWND* hwnd) = 0;
  virtual HRESULT Initialize(LPDIRECTDRAW7 dd, DWORD flags) = 0;
  virtual HRESULT IsClipListChanged(BOOL* changed) = 0;
  virtual HRESULT SetHWnd(DWORD flags, HWND hwnd) = 0;
};

struct IDirectDrawPalette : IUnknown {
  virtual HRESULT GetCaps(LPDWORD caps) = 0;
  virtual HRESULT GetEntries(DWORD flags, DWORD base, DWORD count, LPPALETTEENTRY entries) = 0;
  virtual HRESULT Initialize(LPDIRECTDRAW7 dd, DWORD flags, LPPALETTEENTRY entries) = 0;
  virtual HRESULT SetEntries(DWORD flags, DWORD start, DWORD count, LPPALETTEENTRY entries) = 0;
};

struct IDirectDrawSurface7 : IUnknown {
  virtual HRESULT AddAttachedSurface(LPDIRECTDRAWSURFACE7 surface) = 0;
  // The two rectangles set the scale: a 32x32 source rectangle blitted to a 64x64 destination is
  // doubled. DirectDraw reads a null rectangle as the whole surface.
  virtual HRESULT Blt(LPRECT destRect, LPDIRECTDRAWSURFACE7 source, LPRECT sourceRect, DWORD flags, LPDDBLTFX fx) = 0;
  // Takes only a destination corner, so the copy has the size of the source rectangle and cannot
  // stretch. Clipped drawing belongs to Blt, hence the error DDERR_BLTFASTCANTCLIP.
  virtual HRESULT BltFast(DWORD x, DWORD y, LPDIRECTDRAWSURFACE7 source, LPRECT sourceRect, DWORD flags) = 0;
  virtual HRESULT Flip(LPDIRECTDRAWSURFACE7 target, DWORD flags) = 0;
  // By COM rules the surface handed back carries a reference that the caller releases.
  virtual HRESULT GetAttachedSurface(LPDDSCAPS2 caps, LPDIRECTDRAWSURFACE7* out) = 0;
  virtual HRESULT GetCaps(LPDDSCAPS2 caps) = 0;
  virtual HRESULT GetClipper(LPDIRECTDRAWCLIPPER* out) = 0;
  virtual HRESULT GetColorKey(DWORD flags, LPDDCOLORKEY key) = 0;
  // Each successful GetDC is to be paired with ReleaseDC on the same surface, using the same HDC.
  virtual HRESULT GetDC(HDC* out) = 0;
  virtual HRESULT GetPalette(LPDIRECTDRAWPALETTE* out) = 0;
  virtual HRESULT GetPixelFormat(LPDDPIXELFORMAT format) = 0;
  virtual HRESULT GetSurfaceDesc(LPDDSURFACEDESC2 desc) = 0;
  virtual HRESULT IsLost() = 0;
  // The caller sets desc->dwSize first, then reads the pointer and pitch from desc. DirectDraw
  // leaves `event` unused and expects null.
  virtual HRESULT Lock(LPRECT rect, LPDDSURFACEDESC2 desc, DWORD flags, HANDLE event) = 0;
  virtual HRESULT ReleaseDC(HDC dc) = 0;
  virtual HRESULT Restore() = 0;
  virtual HRESULT SetClipper(LPDIRECTDRAWCLIPPER clipper) = 0;
  virtual HRESULT SetColorKey(DWORD flags, LPDDCOLORKEY key) = 0;
  virtual HRESULT SetPalette(LPDIRECTDRAWPALETTE palette) = 0;
  virtual HRESULT Unlock(LPRECT rect) = 0;
  virtual HRESULT PageLock(DWORD flags) = 0;
  virtual HRESULT PageUnlock(DWORD flags) = 0;
};

// DirectDraw expects SetCooperativeLevel before CreateSurface, which otherwise answers
// DDERR_NOCOOPERATIVELEVELSET. The `outer` arguments are for COM aggregation and are normally
// null.
struct IDirectDraw7 : IUnknown {
  virtual HRESULT CreateClipper(DWORD flags, LPDIRECTDRAWCLIPPER* out, IUnknown* outer) = 0;
  virtual HRESULT CreatePalette(DWORD flags, LPPALETTEENTRY entries, LPDIRECTDRAWPALETTE* out, IUnknown* outer) = 0;
  virtual HRESULT CreateSurface(LPDDSURFACEDESC2 desc, LPDIRECTDRAWSURFACE7* out, IUnknown* outer) = 0;
  virtual HRESULT GetDisplayMode(LPDDSURFACEDESC2 desc) = 0;
  virtual HRESULT Initialize(GUID* driver) = 0;
  virtual HRESULT RestoreAllSurfaces() = 0;
  virtual HRESULT RestoreDisplayMode() = 0;
  virtual HRESULT SetCooperativeLevel(HWND hwnd, DWORD flags) = 0;
  virtual HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel, DWORD refreshRate, DWORD flags) = 0;
  virtual HRESULT TestCooperativeLevel() = 0;
  virtual HRESULT WaitForVerticalBlank(DWORD flags, HANDLE event) = 0;
};

HRESULT WINAPI DirectDrawCreate(GUID* driver, LPDIRECTDRAW* out, IUnknown* outer);
// Unlike DirectDrawCreate, the result is untyped: `iid` names the interface and the caller must
// pass a pointer variable of the matching type.
HRESULT WINAPI DirectDrawCreateEx(GUID* driver, LPVOID* out, REFIID iid, IUnknown* outer);
HRESULT WINAPI DirectDrawCreateClipper(DWORD flags, LPDIRECTDRAWCLIPPER* out, IUnknown* outer);
