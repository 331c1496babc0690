/*
 * Turns triangles and boxes into a Detour mesh backed by a tile cache, or explains in a string why
 * it could not. Bake checks the settings and names, Flatten copies the geometry into plain arrays
 * and takes the bounds that place the tile grid, RasterizeTile fills the cache tile by tile, and
 * polygons are then built from the cached layers. Area numbers change form on the way: one higher
 * while they are voxels, plain again after AreaFlagsProcess. The BakedNavMesh owns the mesh, the
 * cache and the helpers the cache points at, so a bake that stops halfway frees them on return.
 */
#include "engine/navigation/NavMeshBuilder.h"

#include <lz4.h>
#include <recastnavigation/DetourAlloc.h>
#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/DetourTileCache.h>
#include <recastnavigation/DetourTileCacheBuilder.h>
#include <recastnavigation/Recast.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string_view>

namespace vg::engine {

namespace {

// Tile layers are stored compressed; LZ4 keeps rebuilds after a carve cheap.
struct Lz4Compressor final : dtTileCacheCompressor {
  // Worst-case size, so compress has room even for data that does not shrink.
  int maxCompressedSize(const int bufferSize) override { return LZ4_compressBound(bufferSize); }
  dtStatus compress(const unsigned char* buffer, const int bufferSize, unsigned char* compressed,
                    const int maxCompressed, int* compressedSize) override {
    const int size = LZ4_compress_default(reinterpret_cast<const char*>(buffer),
                                          reinterpret_cast<char*>(compressed), bufferSize,
                                          maxCompressed);
    // LZ4 returns 0 when the output does not fit; compressedSize is then left as it was.
    if (size <= 0) return DT_FAILURE;
    *compressedSize = size;
    return DT_SUCCESS;
  }
  dtStatus decompress(const unsigned char* compressed, const int compressedSize,
                      unsigned char* buffer, const int maxBufferSize, int* bufferSize) override {
    const int size = LZ4_decompress_safe(reinterpret_cast<const char*>(compressed),
                                         reinterpret_cast<char*>(buffer), compressedSize,
                                         maxBufferSize);
    // Only a negative result means corrupt input or too small a buffer; zero decoded bytes is not
    // an error, unlike in compress.
    if (size < 0) return DT_FAILURE;
    *bufferSize = size;
    return DT_SUCCESS;
  }
};

// Voxel areas are area + 1 (0 is Recast's unwalkable); polygons carry the area itself and the
// area's bit as their flags.
struct AreaFlagsProcess final : dtTileCacheMeshProcess {
  void process(dtNavMeshCreateParams* params, unsigned char* polyAreas,
               unsigned short* polyFlags) override {
    for (int i = 0; i < params->polyCount; ++i) {
      // Undoes VoxelArea: voxel 4 becomes area 3 with flag 1 << 3 = 8, and the tile cache's
      // generic walkable value is read as voxel 1, so area 0.
      const int voxelArea = polyAreas[i] == DT_TILECACHE_WALKABLE_AREA ? 1 : polyAreas[i];
      // The clamp keeps a voxel of 0 from giving area -1 and a shift by a negative count.
      const int area = std::clamp(voxelArea - 1, 0, NavMeshAreas::kMaxAreas - 1);
      polyAreas[i] = static_cast<unsigned char>(area);
      polyFlags[i] = static_cast<unsigned short>(1u << area);
    }
  }
};

// One deleter with an overload per Recast type, so RecastPtr calls the matching free function on
// each early return.
struct HeightfieldDeleter {
  void operator()(rcHeightfield* h) const { rcFreeHeightField(h); }
  void operator()(rcCompactHeightfield* h) const { rcFreeCompactHeightfield(h); }
  void operator()(rcHeightfieldLayerSet* h) const { rcFreeHeightfieldLayerSet(h); }
};
template <class T>
using RecastPtr = std::unique_ptr<T, HeightfieldDeleter>;

// The source flattened for Recast: positions, triangles and a voxel area per triangle.
struct FlatGeometry {
  // Three floats per vertex, so a vertex count is size() / 3.
  std::vector<float> vertices;
  std::vector<int> triangles;
  // Parallel to the triangles: entry t belongs to indices 3t to 3t + 2.
  std::vector<unsigned char> areas;
  // Bounds of all vertices, set last in Flatten; the x and z of bmin are the corner tile (0, 0)
  // starts from.
  float bmin[3] = {0, 0, 0};
  float bmax[3] = {0, 0, 0};
  bool anyWalkable = false;
};

// Areas move up by one so that area 0 is not mistaken for Recast's null area; area 3 becomes voxel
// 4. Steep and Not Walkable surfaces get the null area but are still rasterised, so they block as
// solid.
unsigned char VoxelArea(int area, bool walkableSlope) {
  if (area == NavMeshAreas::kNotWalkable || !walkableSlope) return RC_NULL_AREA;
  return static_cast<unsigned char>(area + 1);
}

void AddVertex(FlatGeometry& flat, Vector3 v) { flat.vertices.insert(flat.vertices.end(), {v.x, v.y, v.z}); }

// Source vertices go in first and keep their indices; box corners are appended behind them. On
// failure flat may be partly filled and must be dropped.
bool Flatten(const NavMeshBuildSource& source, const NavMeshBuildSettings& settings, int areaCount,
             FlatGeometry& flat, std::string& error) {
  const std::size_t triangleCount = source.indices.size() / 3;
  if (source.indices.size() % 3 != 0 || source.triangleAreas.size() != triangleCount) {
    error = "the triangles need three indices and one area each";
    return false;
  }
  // A box counts as its 12 triangles, and the limits are checked before anything is copied.
  if (source.vertices.size() > NavMeshBuilder::kMaxVertices ||
      triangleCount + source.boxes.size() * 12 > NavMeshBuilder::kMaxTriangles) {
    error = "the source geometry is too large";
    return false;
  }
  // The slope limit as the least vertical share of a unit normal: 45 degrees gives 0.707, so a
  // face tilted by 30 degrees (0.866) passes and one tilted by 60 (0.5) does not.
  const float walkableY = std::cos(settings.agentSlope / 180.0f * std::numbers::pi_v<float>);
  for (Vector3 v : source.vertices) {
    if (!IsFiniteVector(v)) {
      error = "a vertex is not finite";
      return false;
    }
    AddVertex(flat, v);
  }
  const int vertexCount = static_cast<int>(source.vertices.size());
  for (std::size_t t = 0; t < triangleCount; ++t) {
    const int* idx = &source.indices[t * 3];
    const int area = source.triangleAreas[t];
    // Must come before the vertex reads below, which use these indices unchecked.
    if (idx[0] < 0 || idx[1] < 0 || idx[2] < 0 || idx[0] >= vertexCount || idx[1] >= vertexCount ||
        idx[2] >= vertexCount) {
      error = "triangle " + std::to_string(t) + " has an index outside the vertices";
      return false;
    }
    if (area < 0 || area >= areaCount) {
      error = "triangle " + std::to_string(t) + " has an unknown area " + std::to_string(area);
      return false;
    }
    const Vector3 a = source.vertices[idx[0]];
    const Vector3 normal = Vector3::Cross(source.vertices[idx[1]] - a, source.vertices[idx[2]] - a);
    // Zero for a degenerate triangle, which then counts as unwalkable; testing it first also
    // avoids a division by zero.
    const float length = normal.magnitude();
    // Either winding counts: the fixtures are authored by hand.
    const bool walkable = length > 0.0f && std::fabs(normal.y) / length > walkableY;
    const unsigned char voxel = VoxelArea(area, walkable);
    flat.anyWalkable = flat.anyWalkable || voxel != RC_NULL_AREA;
    // Recast rasterises the up-facing winding; flip the others.
    if (normal.y < 0.0f) {
      flat.triangles.insert(flat.triangles.end(), {idx[0], idx[2], idx[1]});
    } else {
      flat.triangles.insert(flat.triangles.end(), {idx[0], idx[1], idx[2]});
    }
    flat.areas.push_back(voxel);
  }
  for (const NavMeshBuildSource::Box& box : source.boxes) {
    if (!IsFiniteVector(box.center) || !IsFiniteVector(box.size)) {
      error = "a box is not finite";
      return false;
    }
    if (box.area < 0 || box.area >= areaCount) {
      error = "a box has an unknown area " + std::to_string(box.area);
      return false;
    }
    // A negative size gives the same box as a positive one, so lo stays below hi.
    const Vector3 h(std::fabs(box.size.x) * 0.5f, std::fabs(box.size.y) * 0.5f,
                    std::fabs(box.size.z) * 0.5f);
    const Vector3 lo = box.center - h;
    const Vector3 hi = box.center + h;
    // Index of this box's first corner: after 4 source vertices flat holds 12 floats, so base is
    // 4.
    const int base = static_cast<int>(flat.vertices.size() / 3);
    // Corners: bit 0 x, bit 1 y, bit 2 z.
    for (int c = 0; c < 8; ++c) {
      AddVertex(flat, Vector3(c & 1 ? hi.x : lo.x, c & 2 ? hi.y : lo.y, c & 4 ? hi.z : lo.z));
    }
    // Top first (walkable), then the sides and the bottom (solid only).
    static constexpr int kFaces[12][3] = {{2, 6, 7}, {2, 7, 3}, {0, 1, 5}, {0, 5, 4},
                                          {0, 4, 6}, {0, 6, 2}, {1, 3, 7}, {1, 7, 5},
                                          {0, 2, 3}, {0, 3, 1}, {4, 5, 7}, {4, 7, 6}};
    for (int f = 0; f < 12; ++f) {
      flat.triangles.insert(flat.triangles.end(),
                            {base + kFaces[f][0], base + kFaces[f][1], base + kFaces[f][2]});
      // Only the first two faces, whose corners all have the y bit set, can be walked on; the rest
      // merely fill space.
      const unsigned char voxel = f < 2 ? VoxelArea(box.area, true) : RC_NULL_AREA;
      flat.anyWalkable = flat.anyWalkable || voxel != RC_NULL_AREA;
      flat.areas.push_back(voxel);
    }
  }
  if (flat.triangles.empty()) {
    error = "the source has no triangles";
    return false;
  }
  // Covers unreferenced vertices too, so a stray one widens the tile grid.
  rcCalcBounds(flat.vertices.data(), static_cast<int>(flat.vertices.size() / 3), flat.bmin,
               flat.bmax);
  return true;
}

// Runs before any geometry is touched, because the later divisions by cell size and the tile
// counts rely on these ranges.
bool ValidSettings(const NavMeshBuildSettings& s, std::string& error) {
  auto positive = [](float v) { return std::isfinite(v) && v > 0.0f; };
  if (!positive(s.agentRadius) || !positive(s.agentHeight) || !positive(s.cellSize) ||
      !positive(s.cellHeight) || !std::isfinite(s.agentClimb) || s.agentClimb < 0.0f ||
      !std::isfinite(s.agentSlope) || s.agentSlope <= 0.0f || s.agentSlope >= 90.0f) {
    error = "the agent and cell settings must be finite and positive (slope below 90 degrees)";
    return false;
  }
  // The same border RasterizeTile adds on each side. Radius 0.5 with cells of 0.25 gives 2 + 3 =
  // 5, so the tile size may be at most 255 - 10 = 245.
  const int border = static_cast<int>(std::ceil(s.agentRadius / s.cellSize)) + 3;
  if (s.tileSize < 8 || s.tileSize + 2 * border > 255) {
    error = "the tile size must lie in 8 .. " + std::to_string(std::max(8, 255 - 2 * border)) +
            " cells for these settings";
    return false;
  }
  return true;
}

// Smallest number of bits whose power of two reaches v: 1 gives 0, 5 gives 3, 8 gives 3. v must
// not exceed 2^31, or the shift would run past the type.
int NextPow2Log(unsigned v) {
  int bits = 0;
  while ((1u << bits) < v) ++bits;
  return bits;
}

// One tile's voxels as compressed tile-cache layers, added to the cache.
bool RasterizeTile(rcContext& ctx, const FlatGeometry& flat, const NavMeshBuildSettings& s, int tx,
                   int ty, dtTileCache& cache) {
  // Sizes become whole cells, rounded against the agent: height and radius up, climb down. A climb
  // of 0.4 with cells of 0.25 is 1.6 and becomes 1, so no step higher than allowed is accepted.
  rcConfig cfg{};
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.agentSlope;
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
  cfg.walkableClimb = static_cast<int>(std::floor(s.agentClimb / s.cellHeight));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
  cfg.tileSize = s.tileSize;
  // The border lets filters and erosion see geometry just outside the tile; without it each tile
  // edge would be treated like the edge of the world.
  cfg.borderSize = cfg.walkableRadius + 3;
  cfg.width = cfg.tileSize + cfg.borderSize * 2;
  cfg.height = cfg.tileSize + cfg.borderSize * 2;
  const float tileWidth = static_cast<float>(s.tileSize) * s.cellSize;
  // With 48 cells of 0.25 a tile is 12 wide; with a border of 5 cells (1.25), tile 1 covers 10.75
  // to 25.25 from the origin, which is the 58 cells of cfg.width.
  cfg.bmin[0] = flat.bmin[0] + static_cast<float>(tx) * tileWidth - cfg.borderSize * cfg.cs;
  cfg.bmin[1] = flat.bmin[1];
  cfg.bmin[2] = flat.bmin[2] + static_cast<float>(ty) * tileWidth - cfg.borderSize * cfg.cs;
  cfg.bmax[0] = flat.bmin[0] + static_cast<float>(tx + 1) * tileWidth + cfg.borderSize * cfg.cs;
  cfg.bmax[1] = flat.bmax[1];
  cfg.bmax[2] = flat.bmin[2] + static_cast<float>(ty + 1) * tileWidth + cfg.borderSize * cfg.cs;

  RecastPtr<rcHeightfield> solid(rcAllocHeightfield());
  if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax,
                                     cfg.cs, cfg.ch)) {
    return false;
  }
  // The whole source goes in for each tile and Recast clips it to the bounds, so bake time grows
  // with tiles times triangles.
  if (!rcRasterizeTriangles(&ctx, flat.vertices.data(), static_cast<int>(flat.vertices.size() / 3),
                            flat.triangles.data(), flat.areas.data(),
                            static_cast<int>(flat.areas.size()), *solid, cfg.walkableClimb)) {
    return false;
  }
  // This filter can make spans walkable again (low kerbs), while the next two only take
  // walkability away: at ledges, then where headroom is too small. Run later, it could bring back
  // spans they had removed.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);
  RecastPtr<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
  // Erosion pulls the walkable area in by the radius, so a path for the agent's centre keeps its
  // body clear of walls.
  if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf) ||
      !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) {
    return false;
  }
  RecastPtr<rcHeightfieldLayerSet> layers(rcAllocHeightfieldLayerSet());
  if (!layers ||
      !rcBuildHeightfieldLayers(&ctx, *chf, cfg.borderSize, cfg.walkableHeight, *layers)) {
    return false;
  }
  // The cap matches the per-tile share in Bake's maxTiles; layers beyond it are left out. A tile
  // with no layers skips the loop and still succeeds.
  const int count = std::min(layers->nlayers, NavMeshBuilder::kMaxLayersPerTile);
  for (int i = 0; i < count; ++i) {
    const rcHeightfieldLayer& layer = layers->layers[i];
    dtTileCacheLayerHeader header{};
    header.magic = DT_TILECACHE_MAGIC;
    header.version = DT_TILECACHE_VERSION;
    header.tx = tx;
    header.ty = ty;
    // Layers of one tile share tx and ty, so this index is what tells them apart in the cache.
    header.tlayer = i;
    dtVcopy(header.bmin, layer.bmin);
    dtVcopy(header.bmax, layer.bmax);
    // These narrowing casts hold because ValidSettings keeps the tile with its border within 255
    // cells.
    header.width = static_cast<unsigned char>(layer.width);
    header.height = static_cast<unsigned char>(layer.height);
    header.minx = static_cast<unsigned char>(layer.minx);
    header.maxx = static_cast<unsigned char>(layer.maxx);
    header.miny = static_cast<unsigned char>(layer.miny);
    header.maxy = static_cast<unsigned char>(layer.maxy);
    header.hmin = static_cast<unsigned short>(layer.hmin);
    header.hmax = static_cast<unsigned short>(layer.hmax);
    unsigned char* data = nullptr;
    int dataSize = 0;
    if (dtStatusFailed(dtBuildTileCacheLayer(cache.getCompressor(), &header, layer.heights,
                                             layer.areas, layer.cons, &data, &dataSize))) {
      return false;
    }
    // With this flag the cache owns data once the call succeeds; on failure it is still ours,
    // hence the dtFree.
    if (dtStatusFailed(cache.addTile(data, dataSize, DT_COMPRESSEDTILE_FREE_DATA, nullptr))) {
      dtFree(data);
      return false;
    }
  }
  return true;
}

int PolygonCount(const dtNavMesh& mesh) {
  int polys = 0;
  for (int i = 0; i < mesh.getMaxTiles(); ++i) {
    const dtMeshTile* tile = mesh.getTile(i);
    // The mesh has a fixed number of slots, and one without a header holds no tile.
    if (tile != nullptr && tile->header != nullptr) polys += tile->header->polyCount;
  }
  return polys;
}

}  // namespace

// The two Detour allocations may return null; Bake tests them before use.
BakedNavMesh::BakedNavMesh(NavMeshBuildSettings settings, std::vector<std::string> namedAreas)
    : m_Settings(settings),
      m_NamedAreas(std::move(namedAreas)),
      m_Alloc(std::make_unique<dtTileCacheAlloc>()),
      m_Compressor(std::make_unique<Lz4Compressor>()),
      m_MeshProcess(std::make_unique<AreaFlagsProcess>()),
      m_NavMesh(dtAllocNavMesh()),
      m_TileCache(dtAllocTileCache()) {}

// The cache goes first, in the body, while the allocator, compressor and mesh process it points at
// are still alive as members.
BakedNavMesh::~BakedNavMesh() {
  dtFreeTileCache(m_TileCache);
  dtFreeNavMesh(m_NavMesh);
}

// Built-in names win over named areas, and the first of two equal named areas wins. The second
// named area gives kFirstNamed + 1, an unknown name -1.
int BakedNavMesh::GetAreaFromName(std::string_view name) const {
  for (int area = 0; area < NavMeshAreas::kFirstNamed; ++area) {
    if (name == NavMeshAreas::BuiltInName(area)) return area;
  }
  for (std::size_t i = 0; i < m_NamedAreas.size(); ++i) {
    if (m_NamedAreas[i] == name) return NavMeshAreas::kFirstNamed + static_cast<int>(i);
  }
  return -1;
}

NavMeshTriangulation BakedNavMesh::CalculateTriangulation() const {
  NavMeshTriangulation out;
  const dtNavMesh& mesh = *m_NavMesh;
  for (int i = 0; i < mesh.getMaxTiles(); ++i) {
    const dtMeshTile* tile = mesh.getTile(i);
    if (tile == nullptr || tile->header == nullptr) continue;
    // Polygon indices are local to their tile, so they are offset by the vertices already written.
    // Vertices on a shared tile edge appear once per tile.
    const int base = static_cast<int>(out.vertices.size());
    for (int v = 0; v < tile->header->vertCount; ++v) {
      const float* p = &tile->verts[v * 3];
      out.vertices.emplace_back(p[0], p[1], p[2]);
    }
    for (int p = 0; p < tile->header->polyCount; ++p) {
      const dtPoly& poly = tile->polys[p];
      // Off-mesh connections are links between two points and have no surface.
      if (poly.getType() == DT_POLYTYPE_OFFMESH_CONNECTION) continue;
      // Splits the convex polygon into a fan around its first vertex: five vertices give (0,1,2),
      // (0,2,3) and (0,3,4), each with its own area entry.
      for (int k = 2; k < poly.vertCount; ++k) {
        out.indices.insert(out.indices.end(), {base + poly.verts[0], base + poly.verts[k - 1],
                                               base + poly.verts[k]});
        out.areas.push_back(poly.getArea());
      }
    }
  }
  return out;
}

std::unique_ptr<BakedNavMesh> NavMeshBuilder::Bake(const NavMeshBuildSource& source,
                                                   const NavMeshBuildSettings& settings,
                                                   std::vector<std::string> namedAreas,
                                                   std::string& error) {
  error.clear();
  if (!ValidSettings(settings, error)) return nullptr;
  // Named areas are numbered after the built-in ones, so both together must fit in kMaxAreas.
  if (NavMeshAreas::kFirstNamed + namedAreas.size() > static_cast<std::size_t>(NavMeshAreas::kMaxAreas)) {
    error = "at most " + std::to_string(NavMeshAreas::kMaxAreas - NavMeshAreas::kFirstNamed) +
            " named areas";
    return nullptr;
  }
  for (const std::string& name : namedAreas) {
    if (name.empty() || name.size() > NavMeshAreas::kMaxNameLength) {
      error = "an area name must have 1 .. " + std::to_string(NavMeshAreas::kMaxNameLength) +
              " characters";
      return nullptr;
    }
  }
  // Made before Flatten, which needs its area count to check the source; namedAreas is moved from
  // here on.
  auto baked = std::make_unique<BakedNavMesh>(settings, std::move(namedAreas));
  FlatGeometry flat;
  if (!Flatten(source, settings, baked->areaCount(), flat, error)) return nullptr;
  if (!flat.anyWalkable) {
    error = "the source has no walkable triangle";
    return nullptr;
  }

  int gridWidth = 0;
  int gridHeight = 0;
  rcCalcGridSize(flat.bmin, flat.bmax, settings.cellSize, &gridWidth, &gridHeight);
  // Rounds up to whole tiles: 100 cells with tiles of 48 give 147 / 48 = 3. A source with no
  // extent along an axis still gets one tile.
  const int tilesX = std::max(1, (gridWidth + settings.tileSize - 1) / settings.tileSize);
  const int tilesY = std::max(1, (gridHeight + settings.tileSize - 1) / settings.tileSize);
  if (tilesX > kMaxTilesPerSide || tilesY > kMaxTilesPerSide) {
    error = "the source spans more than " + std::to_string(kMaxTilesPerSide) +
            " tiles on a side; raise the cell or tile size";
    return nullptr;
  }
  const int maxTiles = tilesX * tilesY * kMaxLayersPerTile;
  // Tile and polygon indices share 22 bits of a reference. A grid of 2 by 3 tiles with 4 layers is
  // 24 tiles, so 5 bits, leaving 17 for polygons; the cap of 14 leaves at least 8.
  const int tileBits = std::min(NextPow2Log(static_cast<unsigned>(maxTiles)), 14);
  const int polyBits = 22 - tileBits;

  dtTileCacheParams cacheParams{};
  // Cache and mesh must share origin and tile size, or the same (tx, ty) would mean different
  // places in each.
  dtVcopy(cacheParams.orig, flat.bmin);
  cacheParams.cs = settings.cellSize;
  cacheParams.ch = settings.cellHeight;
  cacheParams.width = settings.tileSize;
  cacheParams.height = settings.tileSize;
  // World units here, unlike the cell counts in RasterizeTile's rcConfig.
  cacheParams.walkableHeight = settings.agentHeight;
  cacheParams.walkableRadius = settings.agentRadius;
  cacheParams.walkableClimb = settings.agentClimb;
  cacheParams.maxSimplificationError = 1.3f;
  cacheParams.maxTiles = maxTiles;
  cacheParams.maxObstacles = kMaxObstacles;
  // The cache keeps these raw pointers, which is why baked owns the objects behind them.
  if (!baked->m_NavMesh || !baked->m_TileCache ||
      dtStatusFailed(baked->m_TileCache->init(&cacheParams, baked->m_Alloc.get(),
                                              baked->m_Compressor.get(),
                                              baked->m_MeshProcess.get()))) {
    error = "the tile cache could not be made";
    return nullptr;
  }
  dtNavMeshParams meshParams{};
  dtVcopy(meshParams.orig, flat.bmin);
  meshParams.tileWidth = static_cast<float>(settings.tileSize) * settings.cellSize;
  meshParams.tileHeight = meshParams.tileWidth;
  meshParams.maxTiles = 1 << tileBits;
  meshParams.maxPolys = 1 << polyBits;
  if (dtStatusFailed(baked->m_NavMesh->init(&meshParams))) {
    error = "the navigation mesh could not be made";
    return nullptr;
  }

  // False turns off Recast's logging and timers.
  rcContext ctx(false);
  for (int ty = 0; ty < tilesY; ++ty) {
    for (int tx = 0; tx < tilesX; ++tx) {
      if (!RasterizeTile(ctx, flat, settings, tx, ty, *baked->m_TileCache)) {
        error = "tile (" + std::to_string(tx) + ", " + std::to_string(ty) + ") failed to build";
        return nullptr;
      }
    }
  }
  for (int ty = 0; ty < tilesY; ++ty) {
    for (int tx = 0; tx < tilesX; ++tx) {
      // Reads the layers added above, so it must follow RasterizeTile for this tile; a tile
      // without layers adds nothing.
      if (dtStatusFailed(baked->m_TileCache->buildNavMeshTilesAt(tx, ty, baked->m_NavMesh))) {
        error = "tile (" + std::to_string(tx) + ", " + std::to_string(ty) +
                ") failed to build its polygons";
        return nullptr;
      }
    }
  }
  // Walkable triangles can still vanish through filtering and erosion, for instance on a strip
  // narrower than the agent, so the result is counted too.
  if (PolygonCount(*baked->m_NavMesh) == 0) {
    error = "no walkable surface is left for the agent's size";
    return nullptr;
  }
  return baked;
}

}  // namespace vg::engine
