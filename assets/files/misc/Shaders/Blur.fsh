// routine: blur
// Box blur: the average of sampleNum x sampleNum texels spread evenly over
// [-blurRadius, blurRadius] in units of `resolution`, tinted by the quad colour.
#ifdef GL_ES
precision mediump float;
#endif

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;

uniform sampler2D u_texture;
uniform vec2 resolution;
uniform float blurRadius;
uniform float sampleNum;

vec4 boxBlur(vec2 p)
{
    if (blurRadius <= 0.0 || sampleNum < 2.0)
        return texture2D(u_texture, p);
    float n = floor(sampleNum + 0.5);
    float stepSize = 2.0 * blurRadius / (n - 1.0);
    vec4 sum = vec4(0.0);
    for (float j = 0.0; j < 64.0; j += 1.0) {
        if (j >= n) break;
        for (float i = 0.0; i < 64.0; i += 1.0) {
            if (i >= n) break;
            vec2 offset = vec2(-blurRadius + i * stepSize, -blurRadius + j * stepSize) / resolution;
            sum += texture2D(u_texture, p + offset);
        }
    }
    return sum / (n * n);
}

void main()
{
    gl_FragColor = boxBlur(v_texCoord) * v_fragmentColor;
}
