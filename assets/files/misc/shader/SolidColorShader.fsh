// routine: solid_colour
// Paints every texel in one flat colour, keeping the texel's alpha:
// red = u_color_red / 255, green = 0, blue = u_color_blue / 255, not
// multiplied by that alpha (the blend function applies it).
#ifdef GL_ES
precision mediump float;
#endif

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;

uniform sampler2D u_texture;
uniform int u_color_red;
uniform int u_color_blue;

void main()
{
    float alpha = texture2D(u_texture, v_texCoord).a;
    vec3 flat = vec3(float(u_color_red) / 255.0, 0.0, float(u_color_blue) / 255.0);
    gl_FragColor = vec4(flat, alpha);
}
