#!/usr/bin/python3
"""The peers of the PDF benchmarks: the same pages drawn by plain PDF writers.

    pares.py cairo     LISTA SAIDA.pdf   # python3-cairo
    pares.py reportlab LISTA SAIDA.pdf   # python3-reportlab
    pares.py conteudo  ARQUIVO.pdf       # bytes of drawing orders of a PDF's pages, before compression

LISTA is a list of drawing orders written by the benchmark (bench/pares/Gravador.h). The list
is read first, not timed; then the pages are drawn and the file finished, timed by the
process's CPU time. Prints one line of JSON: cpu_s, paginas, bytes, conteudo.
"""
import base64
import json
import os
import re
import sys
import time
import zlib

FONTES = "/usr/share/fonts/truetype/liberation2"


def le_lista(caminho):
    paginas = []
    with open(caminho, encoding="utf-8") as f:
        for linha in f:
            linha = linha.rstrip("\n")
            tipo = linha[:1]
            if tipo == "P":
                _, w, h = linha.split(" ")
                paginas.append((float(w), float(h), []))
            elif tipo == "T":
                _, x, y, ang, fam, bold, tam, texto = linha.split(" ", 7)
                texto = texto.replace("\\n", "\n").replace("\\\\", "\\")
                paginas[-1][2].append(("T", float(x), float(y), float(ang), fam, bold == "1", float(tam), texto))
            elif tipo == "L":
                _, x1, y1, x2, y2, larg, traco = linha.split(" ")
                paginas[-1][2].append(("L", float(x1), float(y1), float(x2), float(y2), float(larg), int(traco)))
            elif tipo == "R":
                _, x, y, w, h, larg, fundo, arred = linha.split(" ")
                paginas[-1][2].append(("R", float(x), float(y), float(w), float(h), float(larg), fundo, arred == "1"))
            elif tipo == "I":
                pass
    return paginas


def cor(fundo):
    return tuple(int(fundo[i:i + 2], 16) / 255 for i in (1, 3, 5))


def desenha_cairo(paginas, saida):
    import cairo
    faces = {}
    for fam, nome in (("sans", "Liberation Sans"), ("serif", "Liberation Serif"), ("mono", "Liberation Mono")):
        for bold in (False, True):
            faces[(fam, bold)] = cairo.ToyFontFace(nome, cairo.FONT_SLANT_NORMAL,
                                                   cairo.FONT_WEIGHT_BOLD if bold else cairo.FONT_WEIGHT_NORMAL)
    w, h = paginas[0][0], paginas[0][1]
    surface = cairo.PDFSurface(saida, w, h)
    ctx = cairo.Context(surface)
    tracos = {0: [], 1: [1.0, 2.0], 2: [4.0, 2.0]}
    for _, _, ordens in paginas:
        fonte = None
        for o in ordens:
            if o[0] == "T":
                _, x, y, ang, fam, bold, tam, texto = o
                if fonte != (fam, bold, tam):
                    ctx.set_font_face(faces[(fam, bold)])
                    ctx.set_font_size(tam)
                    fonte = (fam, bold, tam)
                if ang:
                    ctx.save()
                    ctx.translate(x, y)
                    ctx.rotate(ang * 3.141592653589793 / 180)
                    ctx.move_to(0, 0)
                    ctx.show_text(texto)
                    ctx.restore()
                else:
                    ctx.move_to(x, y)
                    ctx.show_text(texto)
            elif o[0] == "L":
                _, x1, y1, x2, y2, larg, traco = o
                ctx.set_line_width(larg)
                ctx.set_dash(tracos[traco])
                ctx.move_to(x1, y1)
                ctx.line_to(x2, y2)
                ctx.stroke()
            else:
                _, x, y, rw, rh, larg, fundo, _arred = o
                ctx.rectangle(x, y, rw, rh)
                if fundo != "-":
                    ctx.set_source_rgb(*cor(fundo))
                    ctx.fill_preserve()
                    ctx.set_source_rgb(0, 0, 0)
                if larg > 0:
                    ctx.set_line_width(larg)
                    ctx.stroke()
                else:
                    ctx.new_path()
        ctx.show_page()
    surface.finish()


def desenha_reportlab(paginas, saida):
    from reportlab.pdfbase import pdfmetrics
    from reportlab.pdfbase.ttfonts import TTFont
    from reportlab.pdfgen import canvas
    nomes = {}
    for fam, arquivo in (("sans", "LiberationSans"), ("serif", "LiberationSerif"), ("mono", "LiberationMono")):
        for bold in (False, True):
            nome = arquivo + ("-Bold" if bold else "-Regular")
            pdfmetrics.registerFont(TTFont(nome, os.path.join(FONTES, nome + ".ttf")))
            nomes[(fam, bold)] = nome
    w, h = paginas[0][0], paginas[0][1]
    c = canvas.Canvas(saida, pagesize=(w, h), pageCompression=1)
    tracos = {0: [], 1: [1, 2], 2: [4, 2]}
    for _, _, ordens in paginas:
        for o in ordens:
            if o[0] == "T":
                _, x, y, ang, fam, bold, tam, texto = o
                c.setFont(nomes[(fam, bold)], tam)
                if ang:
                    c.saveState()
                    c.translate(x, h - y)
                    c.rotate(-ang)
                    c.drawString(0, 0, texto)
                    c.restoreState()
                else:
                    c.drawString(x, h - y, texto)
            elif o[0] == "L":
                _, x1, y1, x2, y2, larg, traco = o
                c.setLineWidth(larg)
                c.setDash(tracos[traco])
                c.line(x1, h - y1, x2, h - y2)
            else:
                _, x, y, rw, rh, larg, fundo, _arred = o
                if fundo != "-":
                    c.setFillColorRGB(*cor(fundo))
                c.setLineWidth(larg)
                c.rect(x, h - y - rh, rw, rh, stroke=1 if larg > 0 else 0, fill=1 if fundo != "-" else 0)
                c.setFillColorRGB(0, 0, 0)
        c.showPage()
    c.save()


def inflado(dicionario, dados):
    """The stream's bytes with its filters undone (ASCII85 and Flate, in the order listed)."""
    filtros = re.findall(rb"/(ASCII85Decode|FlateDecode|A85|Fl)\b", dicionario)
    for filtro in filtros:
        if filtro in (b"ASCII85Decode", b"A85"):
            dados = base64.a85decode(dados.strip().removeprefix(b"<~").removesuffix(b"~>"))
        else:
            dados = zlib.decompressobj().decompress(dados)
    return dados


def conteudo(caminho):
    """Bytes of the pages' drawing orders once inflated: the streams the pages name as /Contents."""
    with open(caminho, "rb") as f:
        pdf = f.read()
    numeros = set()
    for m in re.finditer(rb"/Contents\s*(\[[^\]]*\]|\d+\s+\d+\s+R)", pdf):
        numeros.update(int(n) for n in re.findall(rb"(\d+)\s+\d+\s+R", m.group(1)))
    total = 0
    # One object's dictionary: never past its own "endobj".
    for m in re.finditer(rb"(?<![0-9])(\d+)\s+0\s+obj\s*<<((?:(?!endobj).)*?)>>\s*stream\r?\n", pdf, re.S):
        if int(m.group(1)) not in numeros:
            continue
        inicio = m.end()
        fim = pdf.index(b"endstream", inicio)
        total += len(inflado(m.group(2), pdf[inicio:fim]))
    return total


def main():
    modo = sys.argv[1]
    if modo == "conteudo":
        print(json.dumps({"bytes": os.path.getsize(sys.argv[2]), "conteudo": conteudo(sys.argv[2])}))
        return
    paginas = le_lista(sys.argv[2])
    saida = sys.argv[3]
    inicio = time.process_time()
    (desenha_cairo if modo == "cairo" else desenha_reportlab)(paginas, saida)
    cpu = time.process_time() - inicio
    print(json.dumps({"cpu_s": cpu, "paginas": len(paginas), "bytes": os.path.getsize(saida),
                      "conteudo": conteudo(saida)}))


if __name__ == "__main__":
    main()
