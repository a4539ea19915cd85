/*
 * Builds the finite-element mesh of a soil slab between the row and the middle of the inter-row,
 * with an optional furrow and raised bed, and mirrors it about the row when both sides are
 * modelled. Columns and rows are laid out first, then the existing lattice points are numbered as
 * nodes, and boundaries, elements, codes and areas follow from those numbers. Each step reads what
 * the earlier ones left in the members and in the shared context, so their order is fixed.
 * Geometry that does not fit the capacities or would give a degenerate mesh is rejected as an
 * input error.
 */
#include "soil/SoilGrid.hpp"

#include "foundation/InputError.hpp"
#include "soil/EquationOrder.hpp"
#include "soil/SoilGridListing.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

namespace tavo {

namespace {

constexpr int kNewtonIterationLimit = 1000;

[[noreturn]] void reject(const std::string& file, const std::string& what) {
    throwInputError(file, 0, what);
}

// Cells of a stretch: floor(length / spacing + 0.5), at least 1. Counts beyond the column
// capacity are returned as capacity + 1 so that the capacity check reports them; a stretch of
// negative length gets its one cell before any conversion, whatever its length.
int cellCount(double length, double spacing) {
    const double cells = std::floor(length / spacing + 0.5);
    // Written as a negated comparison so that NaN also takes this branch. Converting NaN, infinity
    // or a huge value to int would be undefined.
    if (!(cells <= kMaxColumns))
        return kMaxColumns + 1;
    return cells < 1.0 ? 1 : static_cast<int>(cells);
}

std::string text(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return buffer;
}

} // namespace

void SoilGrid::initialise(const SoilGridFiles& files, double rowSpacing, int irrigationValueCount) {
    SoilContext& s = context_;
    s.timeStep.preferredStep = s.timeStep.stepLength = 0.0001;
    s.timeStep.minStep = 1e-7;
    s.timeStep.stepGrowFactor = 1.3;
    s.timeStep.stepShrinkFactor = 0.7;
    // The first irrigation value is ammonium; the others are solutes.
    s.soluteCount = std::max(irrigationValueCount - 1, 1);
    s.gasCount = 1;
    s.seepageFaceCount = 1;

    geometry_ = files.grid;
    s.mirrored = geometry_.sides - 1;
    s.rowSpacing = rowSpacing;
    s.slabWidth = s.rowSpacing * 0.5;
    // Must precede the rows, which take the profile depth from the last layer's bottom; at least
    // one layer is therefore required.
    takeLayers(files.layers);

    layOutColumns(files);
    layOutRows(files);
    assignRowLayers(files);
    numberNodes(files);
    setBoundaryNodes();
    buildElements(files);
    setNodeCodes();
    // The listing is written before the node areas and the equation order are computed, so it
    // cannot draw on either.
    if (!files.listingFile.empty())
        SoilGridListing::write(files.listingFile, s, *this);
    s.timeStep.maxStepByProcess.fill(1e30);
    computeNodeAreas(files);
    s.atmosphericNodeCount = 0;
    for (int j = 0; j < s.boundaryNodeCount; ++j) {
        if (isSurface(s.waterCode[s.boundaryNodes[j]]))
            ++s.atmosphericNodeCount;
    }
}

// Layer bottoms are used later as positive depths that grow from one layer to the next.
void SoilGrid::takeLayers(const SoilLayersFile& layers) {
    layerCount_ = static_cast<int>(layers.layers.size());
    for (int l = 0; l < layerCount_; ++l) {
        const SoilLayer& layer = layers.layers[static_cast<std::size_t>(l)];
        layerBottom_[l] = layer.bottom;
        layerBulkDensity_[l] = layer.bulkDensity;
        layerFractionA_[l] = layer.fractionA;
        layerFractionB_[l] = layer.fractionB;
        context_.layerHydraulics[l] = layer.hydraulics;
    }
}

void SoilGrid::layOutColumns(const SoilGridFiles& files) {
    SoilContext& s = context_;
    const Geometry& g = geometry_;
    const double x0 = -s.slabWidth;

    double furrowStart = x0;
    double furrowEnd = x0;
    furrowCells_ = 0;
    if (g.furrowDepth > 0.0) {
        // The sloping side is as wide as the furrow is deep, so it falls at 45 degrees, and one
        // step serves both its columns and its rows. The slope then passes exactly through lattice
        // points and cuts its cells along their diagonals. The bed side below works the same way.
        furrowCells_ = cellCount(g.furrowDepth, g.fineSpacing);
        furrowStep_ = g.furrowDepth / furrowCells_;
        furrowStart = x0 + g.furrowSidePosition - g.furrowDepth / 2;
        furrowEnd = x0 + g.furrowSidePosition + g.furrowDepth / 2;
        if (furrowStart < x0)
            reject(files.grid.name, "the furrow's sloping side reaches beyond the left edge "
                                    "of the slab (furrow side position below half the "
                                    "furrow depth)");
    }
    double bedStart = 0.0;
    double bedEnd = 0.0;
    bedCells_ = 0;
    if (g.bedHeight > 0.0) {
        bedCells_ = cellCount(g.bedHeight, g.fineSpacing);
        bedStep_ = g.bedHeight / bedCells_;
        bedStart = -g.bedSidePosition - g.bedHeight / 2;
        bedEnd = -g.bedSidePosition + g.bedHeight / 2;
    }
    // If furrow and bed overlap, this length is zero or negative and yields one cell of zero or
    // negative width, which the check of the column order then rejects.
    middleCells_ = cellCount(bedStart - furrowEnd, g.coarseSpacing);
    const double middleStep = (bedStart - furrowEnd) / middleCells_;
    double leftStep = 0.0;
    leftCells_ = 0;
    if (furrowStart > x0) {
        leftCells_ = cellCount(furrowStart - x0, g.coarseSpacing);
        leftStep = (furrowStart - x0) / leftCells_;
    }
    double rightStep = 0.0;
    rightCells_ = 0;
    // Without a bed, bedStart stays 0 and the middle stretch reaches the row at x = 0, so no cells
    // are needed here.
    if (bedStart < 0.0) {
        rightCells_ = cellCount(0 - bedEnd, g.coarseSpacing);
        rightStep = (0 - bedEnd) / rightCells_;
    }
    // The 1 turns cells into node columns. For a slab of 50 cm with coarse spacing 5, fine spacing
    // 2, a furrow 10 deep with its side at 15 and no bed, there are 2 + 5 + 6 cells and so 14
    // columns. Mirroring shares the one at x = 0 and gives 27.
    s.halfColumnCount = leftCells_ + 1 + furrowCells_ + middleCells_ + rightCells_ + bedCells_;
    s.columnCount = s.mirrored ? 2 * s.halfColumnCount - 1 : s.halfColumnCount;
    // Checked before anything is allocated. A capped cell count is not the true one, hence the
    // "more than" wording when half the mesh alone exceeds the capacity.
    if (s.columnCount > kMaxColumns)
        reject(files.grid.name, "the geometry needs " +
                                    (s.halfColumnCount > kMaxColumns
                                         ? std::string("more than ") + std::to_string(kMaxColumns)
                                         : std::to_string(s.columnCount)) +
                                    " node columns; at most " + std::to_string(kMaxColumns) +
                                    " fit");

    columnX_.assign(static_cast<std::size_t>(s.columnCount), 0.0);
    columnEdge_.assign(static_cast<std::size_t>(s.columnCount) + 1, 0.0);
    int c = 0;
    columnX_[c] = x0;
    auto addColumns = [&](int count, double step) {
        for (int i = 0; i < count; ++i, ++c)
            columnX_[c + 1] = columnX_[c] + step;
    };
    // Left to right, from the furrow bottom to the bed top. The test for existing nodes counts
    // columns from both ends and depends on this order.
    addColumns(leftCells_, leftStep);
    addColumns(furrowCells_, furrowStep_);
    addColumns(middleCells_, middleStep);
    addColumns(bedCells_, bedStep_);
    addColumns(rightCells_, rightStep);
    if (s.mirrored) {
        for (int k = 0; k < s.halfColumnCount; ++k)
            columnX_[s.columnCount - 1 - k] = -columnX_[k];
    }
    for (int k = 0; k + 1 < s.columnCount; ++k) {
        // The negated comparison also rejects NaN coordinates.
        if (!(columnX_[k + 1] > columnX_[k]))
            reject(files.grid.name,
                   "node column " + std::to_string(k + 2) + " at x = " + text(columnX_[k + 1]) +
                       " cm does not lie right of the one before (the furrow, the bed and "
                       "the row spacing overlap: steps of zero or negative width)");
    }
    // Column k extends from edge k to edge k + 1. Inner edges lie halfway between columns, while
    // the outer two coincide with the first and last column.
    columnEdge_[0] = columnX_[0];
    for (int k = 1; k < s.columnCount; ++k)
        columnEdge_[k] = (columnX_[k - 1] + columnX_[k]) / 2;
    columnEdge_[s.columnCount] = columnX_[s.columnCount - 1];
}

void SoilGrid::layOutRows(const SoilGridFiles& files) {
    SoilContext& s = context_;
    const Geometry& g = geometry_;
    const double profileDepth = layerBottom_[layerCount_ - 1];
    // Half the depth below the furrow bottom, in fine spacings; half, because every increment is
    // used for two rows.
    const double q = (profileDepth - g.furrowDepth) * 0.5 / g.fineSpacing;
    if (!(q > 0.0) || !std::isfinite(q))
        reject(files.layers.name, "the soil profile (" + text(profileDepth) +
                                      " cm) must reach below the furrow bottom of " +
                                      files.grid.name);
    // The smallest number of terms whose sum with ratio 2, which is 2^n - 1, exceeds q, so that
    // spacings grow by less than a doubling. A profile of 200 with furrow depth 10 and fine
    // spacing 2 gives q = 47.5 and n = 6, since 31 is too little and 63 is enough.
    const double terms = std::trunc(std::log(q + 1) / std::log(2.0)) + 1;
    const int rowsAbove = bedCells_ + furrowCells_ + 1;
    if (rowsAbove + 2 * terms > kMaxRows)
        reject(files.grid.name, "the geometry with the profile depth of " + files.layers.name +
                                    " needs " + text(rowsAbove + 2 * terms) +
                                    " node rows; at most " + std::to_string(kMaxRows) + " fit");
    const int n = static_cast<int>(terms);
    s.rowCount = rowsAbove + 2 * n;

    // Ratio of the geometric progression whose n terms 1, r, .., r^(n-1) sum to q (Newton).
    double r = std::pow(q + 1, 1.0 / n);
    double previous = 2.0;
    int iterations = 0;
    // The sum is solved as r^n - q * r + q - 1 = 0, which r = 1 satisfies as well. For q above n
    // the start lies above the wanted root, and since the curve is convex the iteration descends
    // to that root and not to 1.
    while (std::abs(previous - r) > 1e-7 * std::abs(previous)) {
        if (++iterations > kNewtonIterationLimit)
            reject(files.grid.name, "the vertical spacing below the furrow bottom does not "
                                    "converge for this profile depth");
        previous = r;
        const double t = std::pow(previous, n);
        r = ((n - 1) * t - (q - 1)) / (n * t / previous - q);
    }

    rowZ_.assign(static_cast<std::size_t>(s.rowCount), 0.0);
    rowLayer_.assign(static_cast<std::size_t>(s.rowCount), 0);
    int row = 0;
    // z = 0 is the level ground, so the bed lies at positive z and the furrow at negative z.
    rowZ_[row] = g.bedHeight;
    for (int i = 0; i < bedCells_; ++i, ++row)
        rowZ_[row + 1] = rowZ_[row] - bedStep_;
    for (int i = 0; i < furrowCells_; ++i, ++row)
        rowZ_[row + 1] = rowZ_[row] - furrowStep_;
    for (int i = 0; i < n; ++i) {
        const double increment = g.fineSpacing * std::pow(r, i);
        for (int twice = 0; twice < 2; ++twice, ++row)
            rowZ_[row + 1] = rowZ_[row] - increment;
    }
    // Newton stops at a tolerance, so the summed rows may miss the profile depth slightly. Pinning
    // the last row keeps it from falling below the last layer's bottom, where it would belong to
    // no layer.
    rowZ_[s.rowCount - 1] = -profileDepth;
    for (int k = 0; k + 1 < s.rowCount; ++k) {
        if (!(rowZ_[k + 1] < rowZ_[k]))
            reject(files.grid.name,
                   "node row " + std::to_string(k + 2) + " at z = " + text(rowZ_[k + 1]) +
                       " cm does not lie below the one before (the profile depth of " +
                       files.layers.name +
                       " is too small for the fine spacing below the "
                       "furrow bottom)");
    }
}

void SoilGrid::assignRowLayers(const SoilGridFiles& files) {
    SoilContext& s = context_;
    int row = 0;
    for (int l = 0; l < layerCount_; ++l) {
        // The row counter is not reset between layers, so the layer index never decreases
        // downwards, and a row exactly on a limit belongs to the upper layer. With bottoms at 20
        // and 50, rows at 0, -10, -20 and -25 get layers 0, 0, 0 and 1.
        while (row < s.rowCount && std::abs(rowZ_[row]) <= layerBottom_[l]) {
            rowLayer_[row] = l;
            ++row;
        }
    }
    if (row < s.rowCount)
        reject(files.layers.name, "node row " + std::to_string(row + 1) +
                                      " at z = " + text(rowZ_[row]) + " cm lies in no soil layer");
    // The highest index in use plus one, so a thin layer that falls between two rows still counts.
    s.materialCount = 1 + *std::max_element(rowLayer_.begin(), rowLayer_.begin() + s.rowCount);
}

bool SoilGrid::nodeExists(int row, int column) const {
    const SoilContext& s = context_;
    const int h = s.halfColumnCount;
    if (row < bedCells_) {
        // The top row covers the bed top and each row below starts one column further left, which
        // forms the slope. With h = 10 and 3 right cells the top row starts at column 6; mirrored,
        // it ends at column 12.
        const int first = h - rightCells_ - row - 1;
        return s.mirrored ? first <= column && column < h + rightCells_ + row : column >= first;
    }
    if (row < bedCells_ + furrowCells_) {
        // The number of columns missing on each open side. It shrinks from leftCells_ +
        // furrowCells_ at ground level to leftCells_ + 1 in the row just above the furrow bottom.
        const int m = leftCells_ + furrowCells_ + bedCells_ - row;
        return s.mirrored ? m <= column && column < s.columnCount - m : column >= m;
    }
    return true;
}

void SoilGrid::numberNodes(const SoilGridFiles& files) {
    SoilContext& s = context_;
    const int h = s.halfColumnCount;
    // These sums must agree with nodeExists, because the arrays are sized from them before the
    // nodes are numbered. With 14 half columns, 18 rows, 2 left cells, 5 furrow cells and no bed
    // they give 45 + 182 = 227.
    s.halfNodeCount = 0;
    for (int r = 0; r < bedCells_; ++r)
        s.halfNodeCount += rightCells_ + r + 1;
    for (int k = 0; k < furrowCells_; ++k)
        s.halfNodeCount += h - leftCells_ - furrowCells_ + k;
    s.halfNodeCount += h * (s.rowCount - bedCells_ - furrowCells_);
    // The centre column exists in every row and would be counted twice, so one node per row is
    // taken off: 2 * 227 - 18 = 436.
    s.nodeCount = s.mirrored ? 2 * s.halfNodeCount - s.rowCount : s.halfNodeCount;
    if (s.nodeCount > kMaxNodes)
        reject(files.grid.name, "the geometry needs " + std::to_string(s.nodeCount) +
                                    " nodes; at most " + std::to_string(kMaxNodes) + " fit");

    s.sizeNodeArrays();
    for (std::vector<double>* values : {&nodeX_, &nodeZ_, &nodeArea_})
        values->assign(static_cast<std::size_t>(s.nodeCount), 0.0);
    nodeLayer_.assign(static_cast<std::size_t>(s.nodeCount), 0);
    nodeTriangles_.assign(static_cast<std::size_t>(s.nodeCount), 0);
    nodeAt_.assign(static_cast<std::size_t>(s.rowCount) * s.columnCount, -1);
    boundaryWidth_.assign(2 * static_cast<std::size_t>(s.columnCount), 0.0);

    int node = 0;
    for (int r = 0; r < s.rowCount; ++r) {
        for (int c = 0; c < s.columnCount; ++c) {
            if (!nodeExists(r, c))
                continue;
            // Numbers run left to right and then downwards; lattice points outside the soil keep
            // the -1 set above.
            nodeAt_[lattice(r, c)] = node;
            nodeX_[node] = columnX_[c];
            nodeZ_[node] = rowZ_[r];
            nodeLayer_[node] = rowLayer_[r];
            ++node;
        }
    }
}

void SoilGrid::setBoundaryNodes() {
    SoilContext& s = context_;
    for (int c = 0; c < s.columnCount; ++c) {
        int r = 0;
        // Ends at the latest in the bottom row, where every column has a node.
        while (nodeAt(r, c) < 0)
            ++r;
        // Surface nodes fill the first half of the list and bottom nodes the second, so the two of
        // column c are columnCount apart. The node codes rely on this split.
        s.boundaryNodes[c] = nodeAt(r, c);
        s.boundaryNodes[s.columnCount + c] = nodeAt(s.rowCount - 1, c);
    }
    s.boundaryNodeCount = 2 * s.columnCount;

    // Widths of ground surface, horizontal distances only.
    auto surfaceX = [&](int c) { return nodeX_[s.boundaryNodes[c]]; };
    const int last = s.columnCount - 1;
    // A node owns half the distance to each neighbour, and an end node has just one. Columns at
    // -50, -45 and -40 give 2.5 and 5, and all widths together make up the slab width.
    boundaryWidth_[0] = std::abs(surfaceX(1) - surfaceX(0)) * 0.5;
    if (!s.mirrored) {
        for (int c = 1; c < last; ++c)
            boundaryWidth_[c] = std::abs(surfaceX(c + 1) - surfaceX(c - 1)) * 0.5;
        boundaryWidth_[last] = std::abs(surfaceX(last) - surfaceX(last - 1)) * 0.5;
    } else {
        for (int c = 1; c < s.halfColumnCount; ++c)
            boundaryWidth_[c] = std::abs(surfaceX(c + 1) - surfaceX(c - 1)) * 0.5;
        for (int c = 0; c < s.halfColumnCount - 1; ++c)
            boundaryWidth_[last - c] = boundaryWidth_[c];
    }
    // Top and bottom nodes of a column share their x, so the widths are the same.
    for (int c = 0; c < s.columnCount; ++c)
        boundaryWidth_[s.columnCount + c] = boundaryWidth_[c];
}

void SoilGrid::buildElements(const SoilGridFiles& files) {
    SoilContext& s = context_;
    const auto cells = static_cast<std::size_t>(s.rowCount - 1) * (s.columnCount - 1);
    elementAt_.assign(cells, -1);
    s.elements.assign(cells, SoilElement{});
    int count = 0;
    for (int r = 0; r + 1 < s.rowCount; ++r) {
        for (int c = 0; c + 1 < s.columnCount; ++c) {
            const int bottomLeft = nodeAt(r + 1, c);
            const int bottomRight = nodeAt(r + 1, c + 1);
            const int topRight = nodeAt(r, c + 1);
            const int topLeft = nodeAt(r, c);
            int corners[4];
            // With both right-hand corners present the bottom-left one exists too, since no row
            // starts further right than the row above it. A missing top-left corner means a
            // left-hand slope, stored as a triangle.
            if (bottomRight >= 0 && topRight >= 0) {
                corners[0] = bottomLeft;
                corners[1] = bottomRight;
                corners[2] = topRight;
                corners[3] = topLeft >= 0 ? topLeft : topRight;
            } else if (s.mirrored && bottomRight >= 0 && topLeft >= 0 && bottomLeft >= 0) {
                // Right-hand slope of a mirrored mesh: the triangle without its top-right
                // corner, stored with its top-left corner twice.
                corners[0] = bottomLeft;
                corners[1] = bottomRight;
                corners[2] = topLeft;
                corners[3] = topLeft;
            } else {
                continue;
            }
            if (count >= kMaxElements)
                reject(files.grid.name, "the geometry needs more than " +
                                            std::to_string(kMaxElements) + " elements");
            elementAt_[static_cast<std::size_t>(r) * (s.columnCount - 1) + c] = count;
            SoilElement& element = s.elements[count];
            std::copy(corners, corners + 4, element.corner);
            // Corner 1 is in the lower row and corner 2 in the upper, so an element that crosses a
            // layer limit takes the deeper layer.
            element.layer = std::max(nodeLayer_[corners[1]], nodeLayer_[corners[2]]);
            std::array<double, 4> x;
            std::array<double, 4> z;
            for (int k = 0; k < 4; ++k) {
                x[k] = nodeX_[corners[k]];
                z[k] = nodeZ_[corners[k]];
            }
            // Needs the corner numbers copied above, from which it tells a triangle from a
            // quadrilateral.
            element.setGeometry(x, z);
            for (int t = 0; t < element.triangleCount; ++t) {
                if (!(element.triangleArea[t] > 0.0))
                    reject(files.grid.name, "element " + std::to_string(count + 1) + " (cell row " +
                                                std::to_string(r + 1) + ", column " +
                                                std::to_string(c + 1) +
                                                ") has zero or negative area");
            }
            ++count;
        }
    }
    s.elementCount = count;
    // The array was sized for a full lattice; cells outside the soil leave unused entries at its
    // end.
    s.elements.resize(static_cast<std::size_t>(count));
}

void SoilGrid::setNodeCodes() {
    SoilContext& s = context_;
    // Every node is reset first, so those in the interior keep the None codes and a zero flux
    // after the two boundary loops.
    for (int n = 0; n < s.nodeCount; ++n) {
        s.nodalFlux[n] = 0.0;
        s.waterCode[n] = WaterCode::None;
        s.nitrateCode[n] = NitrateCode::None;
        s.heatCode[n] = HeatCode::None;
    }
    for (int j = 0; j < s.columnCount; ++j) {
        const int n = s.boundaryNodes[j];
        s.waterCode[n] = WaterCode::SurfaceFlux;
        s.nitrateCode[n] = NitrateCode::Surface;
        s.heatCode[n] = HeatCode::Surface;
    }
    for (int j = s.columnCount; j < s.boundaryNodeCount; ++j) {
        const int n = s.boundaryNodes[j];
        s.waterCode[n] = WaterCode::FreeDrainage;
        s.nitrateCode[n] = NitrateCode::Outflow;
        s.heatCode[n] = HeatCode::DeepTemperature;
    }
    s.seepageNodeCount[0] = s.boundaryNodeCount - s.columnCount;
}

void SoilGrid::computeNodeAreas(const SoilGridFiles& files) {
    SoilContext& s = context_;
    std::fill_n(nodeArea_.begin(), s.nodeCount, 0.0);
    std::fill_n(nodeTriangles_.begin(), s.nodeCount, 0);
    for (int e = 0; e < s.elementCount; ++e) {
        const SoilElement& element = s.elements[e];
        for (int t = 0; t < element.triangleCount; ++t) {
            for (int r = 0; r < 3; ++r) {
                const int p = element.triangleCorner(t, r);
                // Each corner receives the whole triangle area and not a third of it, so the sum
                // over the nodes is three times the mesh area. The averaging of element values
                // relies on this same weighting.
                nodeArea_[p] += element.triangleArea[t];
                nodeTriangles_[p] += 1;
            }
        }
    }
    // Needs the finished elements, and the band width has to be known before it is checked and the
    // element arrays are sized.
    EquationOrder::number(s, *this);
    if (s.bandWidth > kMaxBandWidth)
        reject(files.grid.name, "the mesh has a band width of " + std::to_string(s.bandWidth) +
                                    "; at most " + std::to_string(kMaxBandWidth) + " fit");
    s.sizeElementArrays();
}

void SoilGrid::elementToNodeAverage(std::span<const double> elementValues,
                                    std::span<double> nodeValues) const {
    const SoilContext& s = context_;
    std::fill_n(nodeValues.begin(), s.nodeCount, 0.0);
    for (int e = 0; e < s.elementCount; ++e) {
        const SoilElement& element = s.elements[e];
        for (int t = 0; t < element.triangleCount; ++t) {
            // Gives an area-weighted mean over the triangles around a node. Areas of 2 and 6 with
            // values 10 and 30 make (20 + 180) / 8 = 25, and a uniform value is reproduced.
            const double value = elementValues[e] * element.triangleArea[t];
            for (const int corner : element.triangleCorners(t))
                nodeValues[corner] += value;
        }
    }
    // The divisor is not zero, because every node is a corner of at least one triangle and all
    // triangle areas were checked to be positive.
    for (int n = 0; n < s.nodeCount; ++n)
        nodeValues[n] /= nodeArea_[n];
}

} // namespace tavo
