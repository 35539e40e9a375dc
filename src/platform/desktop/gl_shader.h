#pragma once
// A linked GL program built from vertex and fragment source, with the compiler's log on failure.

#include <string>

namespace bh {

class GlShader {
  public:
    GlShader() = default;
    ~GlShader() = default;  // the program dies with the context, or by Destroy
    GlShader(const GlShader&) = delete;
    GlShader& operator=(const GlShader&) = delete;

    // Compiles and links; false with the GL log, prefixed by `name`, in `error`.
    bool Build(const std::string& name, const char* vertexSource, const char* fragmentSource,
               std::string* error);
    void Use() const;
    // The uniform's location, -1 (ignored by GL) when the program has none of that name.
    int Uniform(const char* name) const;
    unsigned Id() const { return program_; }
    void Destroy();

  private:
    unsigned program_ = 0;
};

}  // namespace bh
