// A coloured rectangle: four vertices (top left, top right, bottom left, bottom right) with
// position, colour and alpha, drawn by adding it to the render state's current quad batch.
// `tinted` tells the batch whether the colour-multiplying program is needed: true whenever a
// vertex colour is not white, a vertex alpha is not 1 or the quad's own alpha is below 1.
#pragma once

#include <cstdint>

#include "engine/display/DisplayObject.h"
#include "engine/utils/VertexData.h"

namespace engine::display {

class Quad : public DisplayObject {
 public:
  // A width or height of 0 throws ArgumentError "Invalid size: width and height must not be
  // zero"; negative sizes mirror the quad.
  Quad(double width, double height, uint32_t color = 0xFFFFFF, bool premultipliedAlpha = true);

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  host::geom::Rectangle getBounds(const DisplayObject* targetSpace,
                                  host::geom::Rectangle* resultRect = nullptr) const override;
  // The size in the parent read from the corner without building the bounds when the quad is
  // neither rotated nor skewed; the same values as getBounds(parent()).
  double width() const override;
  double height() const override;
  void render(core::RenderSupport& support, double parentAlpha) override;
  void setAlpha(double value) override;

  // Called after every change of the vertex data made through this class.
  virtual void onVertexDataChanged() {}
  virtual uint32_t getVertexColor(int vertexID) const;
  virtual void setVertexColor(int vertexID, uint32_t color);
  virtual double getVertexAlpha(int vertexID) const;
  virtual void setVertexAlpha(int vertexID, double alpha);
  // The colour of vertex 0.
  virtual uint32_t color() const;
  virtual void setColor(uint32_t value);
  // The four vertices, as they are drawn.
  virtual void copyVertexDataTo(utils::VertexData& targetData, int targetVertexID = 0);
  virtual void copyVertexDataTransformedTo(utils::VertexData& targetData, int targetVertexID = 0,
                                           const host::geom::Matrix* matrix = nullptr);
  virtual bool tinted() const { return mTinted; }
  virtual bool premultipliedAlpha() const;

  // internal:
  // The four vertices as copyVertexDataTransformedTo gives them, written as 32-bit floats to
  // `target` (a quad batch's upload buffer). A subclass that overrides
  // copyVertexDataTransformedTo overrides this as well.
  virtual void writeTransformedVertices(float* target, const host::geom::Matrix& matrix);

 protected:
  // The quad's own vertices (untransformed, texture coordinates unadjusted). Writable access
  // makes the quad read its corner from the vertices again at the next size read.
  utils::VertexData& vertexData() {
    mCornerKnown = false;
    return *mVertexData;
  }
  const utils::VertexData& vertexData() const { return *mVertexData; }
  void setTinted(bool value) { mTinted = value; }

 private:
  // The corner opposite the origin (the quad's own width and height), kept in the quad so that
  // reading a size touches the quad alone.
  void readCorner() const;
  double boundsWidth() const;
  double boundsHeight() const;

  bool mTinted;
  mutable bool mCornerKnown = false;
  mutable double mCornerX = 0;
  mutable double mCornerY = 0;
  host::Ref<utils::VertexData> mVertexData;
};

}  // namespace engine::display
