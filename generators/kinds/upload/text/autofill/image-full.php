(strlen({{FILE}}) > 0 ? HtmlTemplate::render('<img src="<%%URL%%>" class="img-responsive img-thumbnail" style="max-width:100%; height:auto;">&nbsp;', ['URL' => {{URL}}]) : {{PLACEHOLDER}})
