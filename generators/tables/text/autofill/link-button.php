'<a id="{{FIELD}}Link" href="{{HREF}}" target="_blank" title="' . html_value({{CAPTION}}) . '" class="btn btn-default"><i class="glyphicon glyphicon-lg glyphicon-{{GLYPH}} text-info"></i></a>'
