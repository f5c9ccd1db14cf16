<?php
	$x->CheckBoxFields = [{{FIELDS}}];
